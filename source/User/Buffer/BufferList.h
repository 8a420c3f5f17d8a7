#pragma once

#include "Shared/Records/BufferData.h"
#include "Shared/RefCounted.h"
#include "Shared/Status.h"
#include "Shared/Sync.h"
#include "User/Buffer/BufferManager.h"

#include <atomic>
#include <vector>

namespace zkvora {

class BoardRef;
class VORAAcqUnit;
struct ImageSpec;

/// The fields of a list element, as element access names them. Any higher key reads the address.
enum class BufferKey : uint32_t {
    Address = 0,
    Command = 1,
    SkipCount = 2,
    Spare = 3,
    Channel = 4, ///< reads as the session's channel while the element has none of its own
    Active = 5,
    SessionChannel = 6,
    FreeAddress = 7,
    DriverFrees = 8,
    Image = 9,
};

/// The buffers that one acquisition fills, in order, each with a command that says how it goes on. The
/// container, the sessions configured with it and every lookup share it by reference. Its own lock, taken
/// after the board, guards the elements, the sessions that use it and which of them acquire; what an
/// acquisition asks for every frame takes constant time.
///
/// Several sessions may use one list. A change of an element or of the buffer size takes no board: it is
/// refused while any session that uses the list acquires (Running or Paused), and is otherwise made and
/// counted in the same locked step. A session records the count when it validates the list, and steps down
/// to Initialized the next time that it is touched or climbs, once the count has moved on; its entry into
/// acquiring checks the count in the same locked step that marks it acquiring. So every session that uses
/// the list sees a change that returned success before its next acquisition. What the engine writes is held
/// by the unit that gave it the addresses (`CopyToKernelBlock`), not by the list, which may change.
class BufferList : public RefCounted<BufferList> {
public:
    /// Throws when the elements find no room.
    BufferList(uint32_t count, Status& status);
    /// Frees the buffers marked DriverFrees, and then lets go of what its elements hold; it takes no board. A
    /// set-up's buffer goes by itself once no list holds it, also where a list disposed of with its buffers
    /// ends while another list names it.
    ~BufferList();

    uint32_t GetPublicId() const { return publicId_; }
    uint32_t GetNumElements() const { return static_cast<uint32_t>(elements_.size()); }

    /// The interface id of the latest unit configured with the list that still uses it; 0 when none does.
    uint32_t GetSession() const { return session_; }
    /// The unit with this interface id uses the list from now on, or no longer.
    void AddSession(uint32_t interfaceId);
    void RemoveSession(uint32_t interfaceId);

    /// The number of changes made to the list so far.
    using Version = uint64_t;
    /// Whether a change has been made since `seen`.
    bool ChangedSince(Version seen) const { return changes_.load(std::memory_order_acquire) != seen; }
    /// Marks the session acquiring from the list, unless a change has been made since `seen`: false then,
    /// and the session is not marked.
    bool StartAcquiring(uint32_t interfaceId, Version seen);
    void StopAcquiring(uint32_t interfaceId);

    /// A change is refused with KRO_ERR_ACQUIRING while any session that uses the list acquires, and is
    /// otherwise counted, so that every such session steps down before its next acquisition. No board is
    /// taken.
    uintptr_t GetElement(uint32_t index, BufferKey key, Status& status) const;
    void SetElement(uint32_t index, BufferKey key, uintptr_t value, Status& status);
    uint32_t GetBufferSize() const { return bufferSize_; }
    void SetBufferSize(uint32_t size, Status& status);

    /// Checks the list against the unit, whose board the caller holds, and decides which elements are active.
    /// Returns the number of changes that the unit has now seen.
    Version Validate(VORAAcqUnit& unit, Status& status);

    /// Whether every active element lies in memory of the caller's or holds `bytes` in the live buffer of the
    /// driver's that it held when it was set, which it keeps holding until it changes or the list goes; so
    /// the engine, given the list after this, writes only what the list holds. Errors as for a copy's
    /// destination.
    void RequireRoomForImages(uint64_t bytes, Status& status) const;
    /// The same for one element, which the caller is to write: its address, and a share of the element's
    /// hold, which keeps the buffer while the caller writes, whatever becomes of the element or the list.
    /// KRO_ERR_INVALID_ARGUMENT for an element that is null or stands for null.
    BufferManager::Hold HoldImage(uint32_t index, uint64_t bytes, uintptr_t& address, Status& status) const;

    /// Copies the buffer size, what Validate found and, into the block that the caller allocated, the
    /// elements; in the same locked step, `held` takes a share of every buffer of the driver's that the
    /// elements hold, which the caller keeps for as long as the engine may write the addresses copied.
    void CopyToKernelBlock(ImageSpec& image, std::vector<BufferManager::Hold>& held, Status& status) const;

    /// The number of buffers that the acquisition cycles through, as of the last Validate.
    uint32_t GetLastIndex() const { return activeCount_; }

    /// Whether the acquisition goes on with the first buffer after the last, as of the last Validate. The
    /// caller holds the session's board.
    bool Loops() const { return loop_; }

    /// Whether one more buffer stands by to replace an extracted one, as of the last Validate. The caller
    /// holds the session's board.
    bool HasSpare() const { return loop_ && skipOnExtract_; }

    /// The index of the element that holds the ring position `number`.
    uint32_t FindElementIndex(uint32_t number, Status& status) const;

    /// The lines acquired into an element's buffer. Takes the session's board, which the caller must hold
    /// already if it holds any board.
    uint32_t GetActualHeight(uint32_t index, Status& status) const;

    /// Whether any element, active or not, has the loop command.
    bool HasElementWithCommand2() const { return loopCommands_ != 0; }
    bool UsesOnboardPlaceholder() const { return onboardElements_ != 0; }

    /// Takes the list out of the container. With `freeBuffers`, its buffers go with its last reference.
    void Dispose(bool freeBuffers);

private:
    struct Limits;

    /// Under the lock: refuses a change while a session acquires, and otherwise counts it.
    bool BeginChange(Status& status);
    void Tally(const BufferData& element, int32_t weight);
    void ValidateElements(const Limits& limits, Status& status);
    void SetSpareAside(Status& status);
    void IndexActiveElements();

    const uint32_t publicId_;
    std::atomic<uint32_t> session_{0};
    std::atomic<uint32_t> bufferSize_{0};
    std::atomic<uint32_t> activeCount_{0};
    std::atomic<int32_t> loopCommands_{0};
    std::atomic<int32_t> onboardElements_{0};

    mutable Mutex lock_;
    /// A session that uses the list, and whether it acquires from it.
    struct User {
        uint32_t session;
        bool acquiring;
    };
    /// In the order in which they were configured with the list.
    std::vector<User> users_;
    /// Written under the lock; read without it to learn whether a session must step down.
    std::atomic<Version> changes_{0};
    std::vector<BufferData> elements_;
    std::vector<uint32_t> activeIndices_;
    /// What an element's address named when it was set: a live buffer of the driver's, which it holds while
    /// it names it, whoever frees the buffer; the caller's memory; or, where it stands for null, neither.
    struct Named {
        BufferManager::Hold hold;
        bool standsForNull = false;
    };
    void RequireRoom(uint32_t index, uint64_t bytes, Status& status) const;

    std::vector<Named> named_;
    /// One for each element: the buffer of the driver's that its free address named when it was set, which
    /// the list's end frees where the element says so; a later buffer at that address is another's.
    std::vector<BufferManager::Ticket> toFree_;
    bool loop_ = false;
    bool channelsVary_ = false;
    bool skipOnExtract_ = false;
};

using BufferListRef = Ref<BufferList>;

} // namespace zkvora
