#pragma once

#include "Shared/Status.h"
#include "Shared/Sync.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace zkvora {

class VORAAcqUnit;

/// The address that stands for a buffer in the board's onboard memory. It is never read, recorded or freed.
inline constexpr uintptr_t kOnboardPlaceholder = 0xFEE0A301;

/// Which of a unit's two standing buffers is meant.
enum class GrabSnapBuffer : uint32_t {
    Snap = 0,
    Grab = 1,
};

/// Owns every image buffer that the module allocates itself; callers know one only by its address. There is
/// one from the module's start to its stop. Its lock is never held while it waits for a board or frees
/// memory. A buffer that is freed while something pins it is forgotten at once, but its memory stays, and can
/// be pinned again, until the last pin goes. A buffer that a set-up handed to a caller outlives its lists:
/// it goes only when the caller disposes of it or the last session that was set up with it closes. A snap or
/// grab buffer that a larger one replaces likewise stays until it is disposed of or its unit closes.
class BufferManager {
public:
    /// One buffer, from the platform or from the kernel half's physical memory.
    class Buffer;

    static void Initialize(Status& status);
    /// Frees what is left, through the kernel half, which must therefore still exist.
    static void Shutdown();
    /// Null while the module is stopped.
    static BufferManager* Instance();

    explicit BufferManager(Status& status);
    ~BufferManager();

    /// A new buffer in memory that the unit's board can reach, or 0. The caller holds the board of a unit.
    uintptr_t Allocate(uint32_t size, bool onboard, VORAAcqUnit* unit, Status& status);

    /// Also clears the owner's snap or grab attributes if they name the buffer. False for an unknown address.
    bool Free(uintptr_t address);

    /// Frees the buffers allocated for the unit with this interface id; false when there were none.
    bool FreeAcqUnitBuffers(uint32_t owner);

    /// The unit's snap or grab buffer, replaced first if it is smaller than `size`; the one replaced stays
    /// until it is freed or the unit closes. The caller holds the board.
    uintptr_t EnsureGrabSnapBuffer(uint32_t size, GrabSnapBuffer which, VORAAcqUnit& unit, Status& status);

    /// Whether `bytes` from the address may be written: false only where the address lies in a buffer of the
    /// manager's that ends before them.
    bool HasRoom(uintptr_t address, uint64_t bytes);

    /// What a set-up puts into an entry of the caller's array. The pin holds the memory until a list does.
    struct SetupBuffer {
        uintptr_t address = 0;
        bool provided = false; ///< the driver provides the buffer in place of the entry
        std::shared_ptr<const Buffer> pin;
    };

    /// For a set-up of the unit whose images take `size` bytes: the buffer that an entry of the caller's
    /// array stands for. A null entry, or one in a set-up's buffer that is too small for the image, is
    /// provided with a buffer that only this unit keeps and nothing pins, or else with a new one (address 0
    /// when it cannot be had). An entry in a set-up's buffer that holds the image is kept for the unit from
    /// now on; one in another buffer of the driver's that is too small gives KRO_ERR_BUFFER_TOO_SMALL.
    SetupBuffer ProvideSetupBuffer(uintptr_t entry, uint32_t size, VORAAcqUnit& unit, Status& status);

    /// What the end of a list does with a buffer that it was to free: a buffer that a set-up handed to a
    /// caller stays. False for an unknown address.
    bool Release(uintptr_t address);

    /// Keeps the memory around this address valid, even if its buffer is freed, until the result is dropped.
    /// Null for memory that is not the manager's.
    std::shared_ptr<const Buffer> Pin(uintptr_t address);

private:
    using Records = std::map<uintptr_t, std::shared_ptr<Buffer>>;
    using Survivors = std::map<uintptr_t, std::weak_ptr<Buffer>>;

    /// Allocates a buffer for the unit, if any, and records it; one handed out is kept for the unit.
    std::shared_ptr<Buffer> Record(uint32_t size, VORAAcqUnit* unit, bool handOut, Status& status);
    std::shared_ptr<Buffer> MarkDisposed(uintptr_t address);
    /// Under the lock. Keeps a freed buffer findable for as long as a pin holds its memory.
    void KeepFindable(const std::shared_ptr<Buffer>& buffer);
    std::shared_ptr<Buffer> FindSurvivor(uintptr_t address);
    /// Under the lock. The recorded buffer that holds the address, or else the survivor.
    std::shared_ptr<Buffer> Find(uintptr_t address);
    /// Under the lock. A buffer of at least `size` bytes that only this session keeps and nothing pins.
    std::shared_ptr<Buffer> FindIdleSetupBuffer(uint32_t session, uint32_t size) const;

    Mutex lock_;
    Records records_;
    Survivors survivors_; ///< freed buffers whose memory pins still hold; expired entries go at the next free
};

/// True when the address was the onboard placeholder or one of the manager's buffers.
bool FreeBuffer(uintptr_t address);
/// The same for the end of a list, which leaves the buffers that a set-up handed to a caller.
bool ReleaseBuffer(uintptr_t address);
bool FreeAcqUnitBuffers(uint32_t owner);
/// KRO_ERR_BUFFER_TOO_SMALL where the destination is in a buffer of the manager's that ends before `bytes`.
void RequireRoom(const void* destination, uint64_t bytes, Status& status);

} // namespace zkvora
