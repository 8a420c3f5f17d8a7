#pragma once

#include "Shared/Records/BufferData.h"
#include "Shared/Status.h"
#include "User/Buffer/BufferManager.h"

#include <memory>
#include <vector>

namespace zkvora {

struct ImageSpec;

/// What an element's address named when it was set: a live buffer of the driver's, which it holds while it
/// names it, whoever frees the buffer; the caller's memory; or, where it stands for null, neither.
struct NamedBuffer {
    /// Whether `bytes` from the element's address lie in memory of the caller's or in the live buffer that
    /// this holds. KRO_ERR_INVALID_ARGUMENT where it stands for null.
    void RequireRoom(const BufferData& element, uint64_t bytes, Status& status) const;
    /// The same for an element that the caller is to write, which must name a buffer: its address, and a
    /// share of this hold, which keeps the buffer while the caller writes.
    BufferManager::Hold HoldImage(const BufferData& element, uint64_t bytes, uintptr_t& address,
                                  Status& status) const;

    BufferManager::Hold hold;
    bool standsForNull = false;
};

/// A session's own record of its buffer list, taken when the session validated the list, in one step under
/// the list's lock: the elements, the buffer size, which elements are active and how many the ring cycles
/// through, whether it loops and keeps a spare, and a share of every hold that the elements had. The list
/// is the caller's description, which another caller may change, and which every validation rewrites for
/// whichever session validated last; so a session reads only this record, from its validation until it lets
/// go of the list, and the engine is given exactly what the record says.
///
/// A record never changes once it is made, and needs no lock. The unit keeps it by reference, and so does
/// each operation that began on it, so an operation finishes on the record that it started with, and its
/// buffers stay held for as long as anyone reads it, whatever becomes of the list meanwhile.
class ValidatedList {
public:
    uint32_t GetNumElements() const { return static_cast<uint32_t>(elements_.size()); }
    uint32_t GetBufferSize() const { return bufferSize_; }
    /// The number of buffers that the acquisition cycles through.
    uint32_t GetLastIndex() const { return activeCount_; }
    /// Whether the acquisition goes on with the first buffer after the last.
    bool Loops() const { return loop_; }
    /// Whether one more buffer stands by to replace an extracted one.
    bool HasSpare() const { return loop_ && skipOnExtract_; }
    /// Whether any element, active or not, has the loop command.
    bool HasElementWithCommand2() const { return hasLoopCommand_; }
    bool UsesOnboardPlaceholder() const { return usesOnboardPlaceholder_; }

    /// The list's count of changes when the record was taken.
    uint64_t GetVersion() const { return version_; }

    /// The index of the element that holds the ring position `number`.
    uint32_t FindElementIndex(uint32_t number, Status& status) const;
    /// The address that the engine was given for the element.
    uintptr_t GetAddress(uint32_t index, Status& status) const;

    /// Whether every active element lies in memory of the caller's or holds `bytes` in the live buffer of the
    /// driver's that it held when it was set. Errors as for a copy's destination.
    void RequireRoomForImages(uint64_t bytes, Status& status) const;
    /// The same for one element, which the caller is to write: its address, and a share of its hold, which
    /// keeps the buffer while the caller writes, whatever becomes of the record, the element or the list.
    /// KRO_ERR_INVALID_ARGUMENT for an element that is null or stands for null.
    BufferManager::Hold HoldImage(uint32_t index, uint64_t bytes, uintptr_t& address, Status& status) const;

    /// Copies the buffer size, the ring's shape and, into the block that the caller allocated, the elements;
    /// `held` takes a share of every buffer of the driver's that the elements hold, which the caller keeps
    /// for as long as the engine may write the addresses copied.
    void CopyToKernelBlock(ImageSpec& image, std::vector<BufferManager::Hold>& held, Status& status) const;

private:
    friend class BufferList;

    std::vector<BufferData> elements_;
    std::vector<NamedBuffer> named_;
    std::vector<uint32_t> activeIndices_;
    uint64_t version_ = 0;
    uint32_t bufferSize_ = 0;
    uint32_t activeCount_ = 0;
    bool loop_ = false;
    bool channelsVary_ = false;
    bool skipOnExtract_ = false;
    bool hasLoopCommand_ = false;
    bool usesOnboardPlaceholder_ = false;
};

using ValidatedListRef = std::shared_ptr<const ValidatedList>;

} // namespace zkvora
