/*
 * Keeps one owner's attributes in a vector sorted by id and routes typed access, validation, key
 * listings and file sections to them. Populate fills the vector with bound copies of table
 * prototypes through Insert, whose order the binary search in Find depends on. GetValue and
 * SetValue choose an attribute by id and value type and end at the type's fallback. Write and Read
 * are counterparts, so a change to the text that one produces must be matched in the other;
 * PeekNumber looks ahead in the same text.
 */
#include "User/Attribute/AttributeMap.h"

#include "Shared/Allocation.h"
#include "User/Attribute/AttributeText.h"

#include <algorithm>

namespace zkvora {
namespace {

/// Returns false if the text cannot be followed any further.
bool ReadEntry(const AttributeMap& map, std::FILE* stream, AttributeId kept, Status& status)
{
    AttributeId id = 0;
    AttributeText::SkipEmptyLines(stream);
    if (!AttributeText::ReadId(stream, id))
        return false;

    Attribute* const attribute = map.Find(id);
    if (!attribute)
        SetError(status, KRO_ERR_UNKNOWN_ATTRIBUTE);
    // Skipping fails where the text ends before a line end, and that stops the whole section.
    if (!attribute || !IsPortable(id) || id == kept)
        return AttributeText::SkipLine(stream);

    // A value that the attribute refuses leaves the text in step, and the entries after it are still read.
    Status entry = 0;
    // The status of its own tells a read failure of this entry from an error that earlier entries
    // left in `status`.
    attribute->ReadFromStream(stream, entry);
    if (entry == KRO_ERR_FILE_READ)
        return false;
    SetError(status, entry);
    return true;
}

/// The other value type that is one 32-bit word. Key listings may present a truth value as a number, so
/// camera files and their tools name either type for it.
template <typename T>
using OtherWord = std::conditional_t<std::is_same_v<T, Bool32>, uint32_t, Bool32>;

// OtherWord names Bool32 for a double or a string too, so its users must test this first.
// Otherwise a request for a double could be met by a truth value.
template <typename T>
constexpr bool kIsWord = std::is_same_v<T, uint32_t> || std::is_same_v<T, Bool32>;

uint32_t ToOtherWord(Bool32 value)
{
    return value.value;
}

Bool32 ToOtherWord(uint32_t value)
{
    return Bool32::FromWord(value);
}

} // namespace

bool IsAddress(AttributeId id)
{
    return id == KRO_ATTR_SNAP_BUFFER || id == KRO_ATTR_GRAB_BUFFER ||
           id == KRO_ATTR_ONBOARD_HOLDING_BUFFER_PTR;
}

bool IsPortable(AttributeId id)
{
    return !IsAddress(id) && id != KRO_ATTR_SNAP_BUFFER_SIZE && id != KRO_ATTR_GRAB_BUFFER_SIZE;
}

bool ReadingChangesTheUnit(AttributeId id)
{
    return id == KRO_ATTR_ENCODER_POSITION || id == KRO_ATTR_ENCODER_POSITION_AS_U32;
}

// An error on entry leaves the map untouched. A later one, from a copy or from lack of memory,
// empties it, entries from before the call included.
void AttributeMap::Populate(void* owner, AttributeTable table, AttributeColumn column, Status& status)
{
    if (IsError(status))
        return;
    CatchOutOfMemory(status, [&] {
        for (const AttributeRow& row : table) {
            if (!(row.*column))
                continue;
            std::unique_ptr<Attribute> copy = (row.*column)->Duplicate(owner, status);
            // This return leaves only the lambda; the test after it does the clearing.
            if (IsError(status))
                return;
            Insert(row.id, std::move(copy));
        }
    });
    if (IsError(status))
        Clear();
}

void AttributeMap::PopulateForBoard(VORABoard& board, AttributeTable table, AttributeColumn column,
                                    Status& status)
{
    // A `void*` can only be turned back into the type it was made from. Taking the owner as a
    // VORABoard& first settles that type, even for an object of a derived class.
    Populate(&board, table, column, status);
}

void AttributeMap::PopulateForAcqUnit(VORAAcqUnit& unit, AttributeTable table, AttributeColumn column,
                                      Status& status)
{
    Populate(&unit, table, column, status);
}

void AttributeMap::Insert(AttributeId id, std::unique_ptr<Attribute> attribute)
{
    // With the ids 3, 7 and 9, inserting 7 replaces and destroys the old attribute, so pointers to
    // it dangle. Inserting 8 goes before 9; entries move, but the attributes themselves stay where
    // they are.
    const auto place = std::ranges::lower_bound(entries_, id, {}, &Entry::id);
    if (place != entries_.end() && place->id == id)
        place->attribute = std::move(attribute);
    else
        entries_.insert(place, Entry{id, std::move(attribute)});
}

Attribute* AttributeMap::Find(AttributeId id) const
{
    const auto place = std::ranges::lower_bound(entries_, id, {}, &Entry::id);
    return place != entries_.end() && place->id == id ? place->attribute.get() : nullptr;
}

Attribute* AttributeMap::Lookup(AttributeId id, AttributeId fallback) const
{
    Attribute* const attribute = Find(id);
    return attribute ? attribute : Find(fallback);
}

template <AttributeValue T>
T AttributeMap::GetValue(AttributeId id, Status& status) const
{
    Attribute* const attribute = Find(id);
    // The exact type comes first, so the word conversion below is tried only for an attribute that
    // is not a T.
    if (const auto* typed = AttributeCast<T>(attribute))
        return typed->Get(status);
    if constexpr (kIsWord<T>) {
        if (const auto* word = AttributeCast<OtherWord<T>>(attribute))
            return ToOtherWord(word->Get(status));
    }
    if (const auto* fallback = AttributeCast<T>(Find(AttributeTraits<T>::kFallback)))
        return fallback->Get(status);
    // Reached only if the map lacks the fallback as well, as it does before it is populated.
    SetError(status, KRO_ERR_UNKNOWN_ATTRIBUTE);
    return T{};
}

// Chooses the attribute in the same order as GetValue, so an id that can be read as T is also
// written through the same attribute.
template <AttributeValue T>
void AttributeMap::SetValue(AttributeId id, const T& value, Status& status) const
{
    Attribute* const attribute = Find(id);
    if (auto* typed = AttributeCast<T>(attribute))
        return typed->Set(value, status);
    if constexpr (kIsWord<T>) {
        if (auto* word = AttributeCast<OtherWord<T>>(attribute))
            return word->Set(ToOtherWord(value), status);
    }
    if (auto* fallback = AttributeCast<T>(Find(AttributeTraits<T>::kFallback)))
        return fallback->Set(value, status);
    SetError(status, KRO_ERR_UNKNOWN_ATTRIBUTE);
}

// The templates are defined in this source file, so other files can link only against the types
// instantiated here.
#define ZKVORA_INSTANTIATE(T)                                                                                \
    template T AttributeMap::GetValue<T>(AttributeId, Status&) const;                                        \
    template void AttributeMap::SetValue<T>(AttributeId, const T&, Status&) const;
ZKVORA_FOR_EACH_ATTRIBUTE_TYPE(ZKVORA_INSTANTIATE)

void AttributeMap::ValidateAll(Status& status) const
{
    for (const Entry& entry : entries_) {
        if (IsError(status))
            return;
        entry.attribute->Validate(status);
    }
}

void AttributeMap::Write(std::FILE* stream, Status& status) const
{
    // A unit that does not use the encoder would become a user by the reading; its position is 0 then.
    const auto positionUnread = [&](const Entry& entry) {
        // Failing to read the encoder switch must not fail the writing, so its error is dropped.
        // The id is tested first, which keeps this read to the position entries.
        Status own = 0;
        return ReadingChangesTheUnit(entry.id) && !GetValue<Bool32>(KRO_ATTR_ENCODER_ENABLE, own);
    };
    const auto writeEntry = [&](const Entry& entry) {
        if (!AttributeText::WriteId(stream, entry.id))
            return false;
        // The zero takes the form of the attribute's own type: reading a U64 demands the colon
        // between its halves and would refuse a plain 0.
        if (positionUnread(entry))
            return entry.attribute->GetAttributeType() == AttributeType::U64
                       ? AttributeText::Write(stream, uint64_t{0})
                       : AttributeText::Write(stream, uint32_t{0});
        // Any error of the entry ends the writing and is reported as KRO_ERR_FILE_WRITE; its own
        // code is not passed on.
        Status text = 0;
        entry.attribute->WriteToStream(stream, text);
        return !IsError(text);
    };

    // A full disk may show only when the stream's buffer is written out.
    if (!AttributeText::Write(stream, Size()) || !std::ranges::all_of(entries_, writeEntry) ||
        std::fflush(stream) != 0)
        SetError(status, KRO_ERR_FILE_WRITE);
}

bool AttributeMap::Read(std::FILE* stream, Status& status, AttributeId kept) const
{
    uint32_t count = 0;
    AttributeText::SkipEmptyLines(stream);
    bool wellFormed = AttributeText::Read(stream, count);
    for (; wellFormed && count > 0; --count)
        wellFormed = ReadEntry(*this, stream, kept, status);
    // An earlier error stays in `status`, so only the result tells a caller reliably that the text
    // was malformed.
    if (!wellFormed)
        SetError(status, KRO_ERR_FILE_READ);
    return wellFormed;
}

std::optional<uint32_t> AttributeMap::PeekNumber(std::FILE* stream, AttributeId id)
{
    const long start = std::ftell(stream);
    if (start < 0)
        return std::nullopt;
    std::optional<uint32_t> found;
    uint32_t count = 0;
    AttributeText::SkipEmptyLines(stream);
    bool wellFormed = AttributeText::Read(stream, count);
    // Asked for id 8, the section "2", "5 1", "8 3" on three lines skips the entry of 5 and yields
    // 3. A matching entry that is no number ends the search with nothing found.
    for (; wellFormed && !found && count > 0; --count) {
        AttributeId entry = 0;
        uint32_t value = 0;
        AttributeText::SkipEmptyLines(stream);
        if (!AttributeText::ReadId(stream, entry))
            break;
        if (entry != id)
            wellFormed = AttributeText::SkipLine(stream);
        else if (AttributeText::Read(stream, value))
            found = value;
        else
            break;
    }
    // If the stream cannot be put back, the number is withheld too, since a following Read would
    // start at the wrong place.
    return std::fseek(stream, start, SEEK_SET) == 0 ? found : std::nullopt;
}

AttributeKey AttributeMap::Entry::Key(bool bool32AsU32) const
{
    const AttributeType type = attribute->GetAttributeType();
    return {bool32AsU32 && type == AttributeType::Bool32 ? AttributeType::U32 : type, id};
}

void AttributeMap::GetKeyArray(AttributeKey* keys, uint32_t* count, Status& status, bool bool32AsU32) const
{
    if (!count)
        return SetError(status, KRO_ERR_INVALID_ARGUMENT);
    // `*count` is the capacity on entry and the full size on return. With 5 entries and a capacity
    // of 3, three keys are filled and 5 is stored, which shows the caller that the array was too
    // short.
    const uint32_t filled = keys ? std::min(*count, Size()) : 0;
    for (uint32_t index = 0; index < filled; ++index)
        keys[index] = entries_[index].Key(bool32AsU32);
    *count = Size();
}

void AttributeMap::GetKeys(std::vector<AttributeKey>& keys, Status& status, bool bool32AsU32) const
{
    // If memory runs out midway, the keys appended so far remain.
    CatchOutOfMemory(status, [&] {
        for (const Entry& entry : entries_)
            keys.push_back(entry.Key(bool32AsU32));
    });
}

} // namespace zkvora
