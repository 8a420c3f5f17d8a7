#pragma once

#include "Shared/Records/BufferData.h"
#include "Shared/RefCounted.h"
#include "Shared/Status.h"
#include "Shared/Sync.h"
#include "User/Buffer/BufferManager.h"
#include "User/Buffer/ValidatedList.h"

#include <atomic>
#include <utility>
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
/// after the board, guards the elements, the sessions that use it and which of them acquire.
///
/// The list is the caller's description, which a session reads only when it validates it: in that one
/// locked step the session takes its own record (`ValidatedList`) of the elements, their holds and the ring
/// that they make, and from then on reads that record alone until it lets go of the list. So what another
/// session's validation writes, or a change that a session has not caught up with, never alters what a
/// session reports, copies or gives the engine.
///
/// Several sessions may use one list. A change of an element or of the buffer size takes no board: it is
/// refused while any session that uses the list acquires (Running or Paused), and is otherwise made and
/// counted in the same locked step. A session records the count when it validates the list, and steps down
/// to Initialized the next time that it is touched or climbs, once the count has moved on; its entry into
/// acquiring checks the count in the same locked step that marks it acquiring. So every session that uses
/// the list sees a change that returned success before its next acquisition. What the engine writes is held
/// by the unit that gave it the addresses, through its record, not by the list, which may change.
///
/// A copy or a clear reads or writes, at its record's addresses, memory that may be the caller's, which no
/// hold keeps: it marks itself reading (`BeginReading`) for as long as it touches that memory, and waits for
/// nothing meanwhile. A change waits until no other thread reads so, and a read whose record is older than a
/// change, or that comes while a change waits, is refused where its element names the caller's memory; so a
/// change waits only for the reads that were under way when it came. So once a change has returned, the
/// caller may free what the list named before it, and no call of the driver's touches that memory again.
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
    /// Returns the unit's own record of the list as it stands, with the number of changes that the unit has
    /// now seen; null after an error.
    ValidatedListRef Validate(VORAAcqUnit& unit, Status& status);

    class Reading;
    /// Marks the calling thread reading or writing the memory of one element, at the address that `record`
    /// gives for it, or, without a record, at the address that the list gives it from now on, until the
    /// result goes. KRO_ERR_BUFFER_NOT_AVAILABLE where the list has changed since the record was taken, or a
    /// change waits, and the element names memory of the caller's, which the caller may have freed since. An
    /// element that the record holds needs no mark, and its read never holds up a change. The caller keeps
    /// the list.
    [[nodiscard]] Reading BeginReading(const ValidatedList* record, uint32_t index, Status& status) const;
    /// How many changes wait for reads of other threads to end.
    uint32_t CountWaitingChanges() const { return waitingChanges_; }

    /// For a session that has no record of the list: one element, which the caller is to write, its address
    /// and a share of the element's hold, which keeps the buffer while the caller writes, whatever becomes of
    /// the element or the list. KRO_ERR_INVALID_ARGUMENT for an element that is null or stands for null, and
    /// KRO_ERR_BUFFER_TOO_SMALL for one of the driver's that has no room for `bytes`.
    BufferManager::Hold HoldImage(uint32_t index, uint64_t bytes, uintptr_t& address, Status& status) const;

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

    class ChangeLock;
    /// Takes the lock once no other thread reads what the elements name, or at once while a session
    /// acquires, which refuses the change.
    void LockForChange() const;
    void EndReading(uint32_t thread) const;
    /// Under the lock: refuses a change while a session acquires, and otherwise counts it.
    bool BeginChange(Status& status);
    void Tally(const BufferData& element, int32_t weight);
    void ValidateElements(const Limits& limits, ValidatedList& record, Status& status);
    void RecordElements(ValidatedList& record) const;

    const uint32_t publicId_;
    std::atomic<uint32_t> session_{0};
    std::atomic<uint32_t> bufferSize_{0};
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
    /// The threads that read or write what the elements name, once for each read.
    mutable std::vector<uint32_t> readers_;
    /// Set whenever a read ends while a change waits.
    ManualResetEvent readersGone_;
    mutable std::atomic<uint32_t> waitingChanges_{0};
    /// Written under the lock; read without it to learn whether a session must step down.
    std::atomic<Version> changes_{0};
    std::vector<BufferData> elements_;
    /// What each element's address named when it was set.
    std::vector<NamedBuffer> named_;
    /// One for each element: the buffer of the driver's that its free address named when it was set, which
    /// the list's end frees where the element says so; a later buffer at that address is another's.
    std::vector<BufferManager::Ticket> toFree_;
};

using BufferListRef = Ref<BufferList>;

/// A read or write of an element's memory, from BufferList::BeginReading until it goes; empty when refused.
class BufferList::Reading {
public:
    Reading() = default;
    Reading(Reading&& other) noexcept = default;
    /// The read that this was ends with `other`.
    Reading& operator=(Reading&& other) noexcept
    {
        std::swap(list_, other.list_);
        std::swap(thread_, other.thread_);
        return *this;
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    ~Reading()
    {
        if (list_)
            list_->EndReading(thread_);
    }

private:
    friend class BufferList;
    Reading(const BufferList& list, uint32_t thread) : list_(const_cast<BufferList*>(&list)), thread_(thread)
    {}

    BufferListRef list_;
    uint32_t thread_ = 0;
};

} // namespace zkvora
