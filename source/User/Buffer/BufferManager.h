#pragma once

#include "Shared/Status.h"
#include "Shared/Sync.h"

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
/// be pinned again, until the last pin goes.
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

    /// The unit's snap or grab buffer, replaced first if it is smaller than `size`. The caller holds the
    /// board.
    uintptr_t EnsureGrabSnapBuffer(uint32_t size, GrabSnapBuffer which, VORAAcqUnit& unit, Status& status);

    /// Keeps the memory around this address valid, even if its buffer is freed, until the result is dropped.
    /// Null for memory that is not the manager's.
    std::shared_ptr<const Buffer> Pin(uintptr_t address);

private:
    using Records = std::map<uintptr_t, std::shared_ptr<Buffer>>;
    using Survivors = std::map<uintptr_t, std::weak_ptr<Buffer>>;

    std::shared_ptr<Buffer> MarkDisposed(uintptr_t address);
    /// Under the lock. Keeps a freed buffer findable for as long as a pin holds its memory.
    void KeepFindable(const std::shared_ptr<Buffer>& buffer);
    std::shared_ptr<Buffer> FindSurvivor(uintptr_t address);

    Mutex lock_;
    Records records_;
    Survivors survivors_; ///< freed buffers whose memory pins still hold; expired entries go at the next free
};

/// True when the address was the onboard placeholder or one of the manager's buffers.
bool FreeBuffer(uintptr_t address);
bool FreeAcqUnitBuffers(uint32_t owner);

} // namespace zkvora
