#pragma once

#include "Shared/Status.h"
#include "User/Attribute/AttributeValue.h"

#include <cstddef>
#include <cstdio>
#include <memory>

namespace zkvora {

/// The access classes. Every attribute carries one bit, and key listings select by a mask of them.
inline constexpr uint32_t kAccessOrdinary = KRO_ACCESS_ORDINARY;
inline constexpr uint32_t kAccessSecondary = KRO_ACCESS_SECONDARY;
inline constexpr uint32_t kAccessOlder = KRO_ACCESS_OLDER;
inline constexpr uint32_t kAccessInternal = KRO_ACCESS_INTERNAL;
inline constexpr uint32_t kAccessAll = kAccessOrdinary | kAccessSecondary | kAccessOlder | kAccessInternal;

/// What an attribute tells about itself. The texts are not copied, so they must be literals.
struct AttributeDescription {
    const char* name;
    const char* displayName;
    uint32_t access;
};

/// One property of a board or an acquisition unit, seen without its value type. It is either a prototype in
/// a default table or a copy that its owner's AttributeMap holds. It has no lock: callers hold the board.
class Attribute {
public:
    /// `new (DefaultPoolTag{})` places a prototype in the pool, where it stays until the module is unloaded.
    /// Only the default tables do that, while the module loads.
    struct DefaultPoolTag {};
    static void* operator new(size_t size, DefaultPoolTag);
    static void* operator new(size_t size);
    static void operator delete(void* memory);

    virtual ~Attribute() = default;
    Attribute& operator=(const Attribute&) = delete;

    /// A copy bound to `owner`, the board or unit that this kind of attribute belongs to. Null after an
    /// earlier error, and with the platform's out-of-memory status.
    std::unique_ptr<Attribute> Duplicate(void* owner, Status& status) const;

    /// Access by raw memory, as the C interface needs it. Both do nothing after an earlier error. A string
    /// is zero-terminated text, for which the destination needs GetSize() + 1 bytes.
    virtual void SetFromVoidPtr(const void* value, Status& status) = 0;
    virtual void GetAsVoidPtr(void* destination, Status& status) const = 0;

    /// Checks the stored value, which a Set before configuration does not.
    virtual void Validate(Status&) {}

    /// The value as one entry of an attribute file. Only a failed write or malformed text is reported: a
    /// value that cannot be read is written as zero, and one that cannot be set is dropped.
    virtual void WriteToStream(std::FILE* stream, Status& status) const = 0;
    virtual void ReadFromStream(std::FILE* stream, Status& status) = 0;

    virtual AttributeType GetAttributeType() const = 0;

    /// True when no state allows a Set.
    virtual bool IsReadOnly() const = 0;

    /// The value's size in bytes; for a string its length without the terminator.
    virtual uint32_t GetSize() const = 0;

    uint32_t GetAccess() const { return description_.access; }
    const char* GetName() const { return description_.name; }
    const char* GetDisplayName() const { return description_.displayName; }

protected:
    explicit Attribute(const AttributeDescription& description) : description_(description) {}
    Attribute(const Attribute&) = default;

private:
    virtual std::unique_ptr<Attribute> CopyFor(void* owner) const = 0;

    AttributeDescription description_;
};

} // namespace zkvora
