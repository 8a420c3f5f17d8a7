/*
 * Keeps one section's settings as an ordered list of binders that it owns, beside its tap slots
 * and triggers, and converts board kinds to and from their four-character text. Copying clones the
 * binders, so two sections share no setting. CopyForInterfaceType relies on that: it copies the
 * whole section and then trims the copy. Lookups by key go through the list, whose order is kept
 * when settings are removed.
 */
#include "User/CameraFile/Description/InterfaceInfo.h"

#include "Shared/Allocation.h"
#include "User/Attribute/AttributeMap.h"

#include <algorithm>

namespace zkvora {

namespace {

// Four digits of four bits: the text covers the low 16 bits of a type and its mask.
constexpr uint32_t kTypeDigits = 4;
constexpr uint32_t kBitsPerDigit = 4;
constexpr uint32_t kDigitMask = 0xF;

} // namespace

// Written out because the binders have to be cloned. A field added to the class must be added here
// as well, or copies lose it without notice.
InterfaceInfo::InterfaceInfo(const InterfaceInfo& other)
    : interfaceType(other.interfaceType), tapSlots(other.tapSlots), tapCounter(other.tapCounter),
      simultaneousInterlacing(other.simultaneousInterlacing), triggers_(other.triggers_),
      errorText_(other.errorText_)
{
    attributes_.reserve(other.attributes_.size());
    for (const auto& binder : other.attributes_)
        attributes_.push_back(binder->Clone());
}

InterfaceInfo& InterfaceInfo::operator=(const InterfaceInfo& other)
{
    // The copy is finished before the move, which cannot throw, touches this section.
    if (this != &other)
        *this = InterfaceInfo(other);
    return *this;
}

void InterfaceInfo::RemoveAttribute(uint32_t key)
{
    std::erase_if(attributes_, [key](const auto& binder) { return binder->GetKey() == key; });
}

uint32_t InterfaceInfo::GetAttributeKeyAt(uint32_t index, Status& status) const
{
    if (index < attributes_.size())
        return attributes_[index]->GetKey();
    SetError(status, KRO_ERR_INVALID_ARGUMENT);
    return AttributeBinderBase::kNoKey;
}

void InterfaceInfo::GetAttributeValueAt(uint32_t index, void* value, Status& status) const
{
    if (index >= attributes_.size())
        return SetError(status, KRO_ERR_INVALID_ARGUMENT);
    attributes_[index]->GetAsVoidPtr(value);
}

bool InterfaceInfo::IsFlagSet(uint32_t key) const
{
    return FindAttributeValue<Bool32>(key).value_or(false);
}

void InterfaceInfo::AddDefaultAttribute(const AttributeKey& key, Status& status)
{
    // The visitor passes a value of the key's type, from which the template picks T. A setting
    // already held with that type is reset.
    VisitAttributeType(key.type, [&](const auto& zero) { SetAttributeValue(key.id, zero, status); });
}

uint32_t InterfaceInfo::GetNumTaps() const
{
    return kMaxTaps - static_cast<uint32_t>(std::ranges::count(tapSlots, TapPosition::Unused));
}

bool InterfaceInfo::IsLegalNumTaps(uint32_t numTaps)
{
    return numTaps == 0 || numTaps == 1 || numTaps == 2 || numTaps == 4 || numTaps == 8;
}

void InterfaceInfo::AddAcquisitionTrigger(const AcquisitionTriggerRecord& trigger, Status& status)
{
    if (IsError(status))
        return;
    const auto replaced = std::ranges::find_if(triggers_, [&](const AcquisitionTriggerRecord& held) {
        return (held.type == trigger.type && held.number == trigger.number) || held.action == trigger.action;
    });
    // The new record takes the old one's place in the order. An append may have to grow the
    // vector, hence the catch.
    if (replaced != triggers_.end())
        *replaced = trigger;
    else
        CatchOutOfMemory(status, [&] { triggers_.push_back(trigger); });
}

void InterfaceInfo::Merge(const InterfaceInfo& other, Status& status)
{
    if (IsError(status))
        return;
    // Taps and settings go opposite ways: the other section's taps win as a whole, while this
    // section's own settings win key by key. Triggers and the interlacing flag are not taken over.
    // If memory runs out, what was merged so far stays.
    if (other.GetNumTaps() != 0)
        tapSlots = other.tapSlots;
    CatchOutOfMemory(status, [&] {
        for (const auto& binder : other.attributes_) {
            if (!HasAttribute(binder->GetKey()))
                attributes_.push_back(binder->Clone());
        }
    });
}

InterfaceInfo InterfaceInfo::CopyForInterfaceType(uint32_t type, const std::vector<AttributeKey>& keys,
                                                  Status& status) const
{
    if (IsError(status))
        return {};
    InterfaceInfo copy(*this);
    copy.interfaceType.type = type;
    // Taps, triggers and error text stay in the copy; empty `keys` remove just the settings.
    std::erase_if(copy.attributes_, [&](const auto& binder) {
        return std::ranges::find(keys, binder->GetKey(), &AttributeKey::id) == keys.end();
    });
    return copy;
}

std::string FormatInterfaceType(const InterfaceType& type)
{
    std::string text;
    // From the highest digit down: type 0x9507 with mask 0xFF0F gives "95x7", as the mask's third
    // digit is 0.
    for (uint32_t place = kTypeDigits; place-- != 0;) {
        const uint32_t digit = (type.type >> place * kBitsPerDigit) & kDigitMask;
        const bool counts = ((type.mask >> place * kBitsPerDigit) & kDigitMask) != 0;

        // The language has no hexadecimal digits; the wildcard still serves such a board.
        text += counts && digit <= 9 ? static_cast<char>('0' + digit) : 'x';
    }
    return text;
}

std::optional<InterfaceType> ParseInterfaceType(std::string_view text)
{
    if (text.size() != kTypeDigits)
        return std::nullopt;
    InterfaceType type;
    for (const char character : text) {
        // Both shift for a wildcard too, which leaves a 0 digit in each: "95x7" gives 0x9507 and
        // 0xFF0F in the low 16 bits, which FormatInterfaceType turns back into the same text.
        type.type <<= kBitsPerDigit;
        type.mask <<= kBitsPerDigit;
        if (character >= '0' && character <= '9') {
            type.type |= static_cast<uint32_t>(character - '0');
            type.mask |= kDigitMask;
        } else if (character != 'x' && character != 'X') {
            return std::nullopt;
        }
    }
    return type;
}

} // namespace zkvora
