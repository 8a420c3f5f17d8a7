#pragma once

#include "User/Attribute/AttributeTable.h"
#include "User/Attribute/TypedAttribute.h"

#include <optional>
#include <vector>

namespace zkvora {

class VORAAcqUnit;
class VORABoard;

/// An attribute's value type and id, as key listings hand them to applications.
struct AttributeKey {
    AttributeType type;
    AttributeId id;

    bool operator==(const AttributeKey&) const = default;
};

/// Whether the value is a tUPtr, whose type code differs from build to build.
bool IsAddress(AttributeId id);

/// False for the addresses and sizes of a session's buffers. Restored from a file or copied to another
/// session, they would send images anywhere.
bool IsPortable(AttributeId id);

/// True for the encoder's position, whose reading makes the unit a user of the encoder. A copy of the
/// settings does not read it, nor does an attribute file while the unit does not use the encoder.
bool ReadingChangesTheUnit(AttributeId id);

/// The attributes of one board or acquisition unit, in id order. The map owns them; the board's access lock
/// guards it. Constness covers which attributes there are, not their values.
class AttributeMap {
public:
    /// Adds a copy, bound to the owner, of every prototype in the table's column. A failure empties the map.
    void Populate(void* owner, AttributeTable table, AttributeColumn column, Status& status);
    void PopulateForBoard(VORABoard& board, AttributeTable table, AttributeColumn column, Status& status);
    void PopulateForAcqUnit(VORAAcqUnit& unit, AttributeTable table, AttributeColumn column, Status& status);

    /// Adds one attribute, in place of any that has the id already.
    void Insert(AttributeId id, std::unique_ptr<Attribute> attribute);
    void Clear() { entries_.clear(); }

    uint32_t Size() const { return static_cast<uint32_t>(entries_.size()); }
    bool Contains(AttributeId id) const { return Find(id) != nullptr; }

    /// Null if the map does not hold the id.
    Attribute* Find(AttributeId id) const;

    /// The attribute of the id, or else the fallback, whose Get and Set report an unknown attribute.
    /// Null only while the map is not populated.
    Attribute* Lookup(AttributeId id, AttributeId fallback = KRO_ATTR_INVALID_U32) const;

    /// The attribute's own Get and Set, so the status is not tested on entry. An id that is missing, or of
    /// another value type, is answered by T's fallback; `uint32_t` and Bool32 may stand for each other.
    template <AttributeValue T>
    T GetValue(AttributeId id, Status& status) const;
    template <AttributeValue T>
    void SetValue(AttributeId id, const T& value, Status& status) const;

    /// Validates in id order, and stops at the first error.
    void ValidateAll(Status& status) const;

    /// One section of an attribute file: the count, then an id and a value per entry. Read reports an
    /// unknown id and goes on, but stops at malformed text, and then answers false; it passes over the entry
    /// of `kept`, if any. Neither tests the status on entry.
    void Write(std::FILE* stream, Status& status) const;
    bool Read(std::FILE* stream, Status& status, AttributeId kept = 0) const;

    /// The number that the section at the stream's position gives `id`, if it gives one. The stream is put
    /// back where it was.
    static std::optional<uint32_t> PeekNumber(std::FILE* stream, AttributeId id);

    /// Fills at most `*count` keys (none if `keys` is null) and stores the map's size in `*count`.
    void GetKeyArray(AttributeKey* keys, uint32_t* count, Status& status, bool bool32AsU32) const;

    /// Appends the keys.
    void GetKeys(std::vector<AttributeKey>& keys, Status& status, bool bool32AsU32) const;

private:
    struct Entry {
        AttributeId id;
        std::unique_ptr<Attribute> attribute;

        AttributeKey Key(bool bool32AsU32) const;
    };

    std::vector<Entry> entries_;
};

} // namespace zkvora
