/*
 * Stands in for the hardware bus with a map of registers and a log of writes. Driver accesses come
 * in through the read and write methods; a test uses Poke, Peek and Hold on the same registers
 * without leaving a trace in the log. RaiseInterrupt runs the attached resolvers on the caller's
 * thread. registersLock_ guards registers and log, while passes_ keeps resolvers from being
 * changed during an interrupt.
 */
#include "support/FakeBus.h"

#include "Shared/AcqUnitLimit.h"
#include "Shared/Registers/ThirdGenFPGA.h"
#include "Shared/Status.h"

namespace zkvora::test {
namespace {

using namespace Registers::ThirdGenFPGA;

// A window's handle is its offset, plus one so that it is never null.
uint32_t Address(tBusWindow window, uint32_t offset)
{
    // A window opened at 0x100 has the handle 0x101, so offset 0x20 in it is address 0x120.
    return static_cast<uint32_t>(window) - 1 + offset;
}

} // namespace

FakeBus::FakeBus()
{
    Poke(TriggerInputStatus::Offset, TriggerInputStatus::IOBoardPresent);
    Poke(NumUserCountersAndEncoders::Offset, 6);
    for (uint32_t unit = 0; unit < kMaxAcqUnits; ++unit) {
        // Held, not poked: writes to it are logged and stored, yet it goes on reading as 0.
        Hold(InUnit(unit, Arming::Offset), 0);
        Poke(InUnit(unit, DatapathStatus::Offset),
             DatapathStatus::DetectionDone | DatapathStatus::VideoPresent);
    }
}

void FakeBus::Poke(uint32_t offset, uint32_t value)
{
    const std::lock_guard guard(registersLock_);
    registers_[offset] = value;
}

uint32_t FakeBus::Peek(uint32_t offset)
{
    const std::lock_guard guard(registersLock_);
    // A held value hides whatever is stored. A register that was never written reads as 0.
    return held_.contains(offset) ? held_[offset] : registers_[offset];
}

void FakeBus::Hold(uint32_t offset, uint32_t value)
{
    const std::lock_guard guard(registersLock_);
    held_[offset] = value;
}

std::vector<sim::RegisterWrite> FakeBus::Writes()
{
    const std::lock_guard guard(registersLock_);
    // A copy made under the lock, so the caller can walk through it while other threads write.
    return writes_;
}

std::vector<uint32_t> FakeBus::WritesTo(uint32_t offset)
{
    std::vector<uint32_t> values;
    for (const sim::RegisterWrite& write : Writes()) {
        if (write.offset == offset)
            values.push_back(write.value);
    }
    return values;
}

void FakeBus::ClearLog()
{
    const std::lock_guard guard(registersLock_);
    writes_.clear();
}

tBusInterruptStatusCode FakeBus::RaiseInterrupt()
{
    const std::lock_guard running(passes_);
    std::unique_lock masked(mask_);
    // The deferred resolver runs only if the first level claims the interrupt, and after mask_ is
    // released.
    if (!firstLevel_ || firstLevel_->resolveThisInterrupt() != tBusInterruptStatusCode::Handled)
        return tBusInterruptStatusCode::NotMine;
    masked.unlock();
    deferred_->resolveThisInterrupt();
    return tBusInterruptStatusCode::Handled;
}

tBusWindow FakeBus::openWindow(tBusWindowType, uint32_t, uint32_t offset, int32_t*)
{
    return tBusWindow{offset + 1};
}

uint8_t FakeBus::read8(tBusWindow window, uint32_t offset, uint32_t flags)
{
    // Registers are not split into bytes: 0x11223344 reads as 0x44 here, and a narrow write
    // replaces the whole register.
    return static_cast<uint8_t>(read32(window, offset, flags));
}

uint16_t FakeBus::read16(tBusWindow window, uint32_t offset, uint32_t flags)
{
    return static_cast<uint16_t>(read32(window, offset, flags));
}

uint32_t FakeBus::read32(tBusWindow window, uint32_t offset, uint32_t)
{
    // Peek and Poke lock again on the same thread, so this lock has to be recursive.
    const std::lock_guard guard(registersLock_);
    const uint32_t address = Address(window, offset);
    const uint32_t value = Peek(address);
    // Reading an interrupt status clears it: a stored 5 reads as 5, then as 0. Holding the lock
    // across both steps keeps a status set by another thread from being lost.
    if (address == InUnit(0, IntStatus::Offset) || address == InUnit(1, IntStatus::Offset))
        Poke(address, 0);
    return value;
}

void FakeBus::write8(tBusWindow window, uint32_t offset, uint8_t value, uint32_t flags)
{
    write32(window, offset, value, flags);
}

void FakeBus::write16(tBusWindow window, uint32_t offset, uint16_t value, uint32_t flags)
{
    write32(window, offset, value, flags);
}

void FakeBus::write32(tBusWindow window, uint32_t offset, uint32_t value, uint32_t)
{
    const sim::RegisterWrite write{Address(window, offset), value};
    {
        const std::lock_guard guard(registersLock_);
        writes_.push_back(write);
        Poke(write.offset, value);
        // NotAlive reads as the complement: writing 1 to Alive gives 0xFFFFFFFE.
        if (write.offset == Alive::Offset)
            Poke(NotAlive::Offset, ~value);
    }
    // Called with the lock released, so the callback may wait for a thread that uses the
    // registers.
    if (onWrite)
        onWrite(write);
}

tBusInterrupt FakeBus::attachInterrupt(iBusInterruptResolver* firstLevel, iBusInterruptResolver* deferred,
                                       int32_t* status)
{
    if (HoldsError(status))
        return tBusInterrupt::None;
    const std::lock_guard guard(passes_);
    firstLevel_ = firstLevel;
    deferred_ = deferred;
    return tBusInterrupt{1};
}

void FakeBus::detachInterrupt(tBusInterrupt* interrupt)
{
    // Waits for a running interrupt to finish, so the caller may destroy its resolvers afterwards.
    const std::lock_guard guard(passes_);
    firstLevel_ = deferred_ = nullptr;
    *interrupt = tBusInterrupt::None;
}

} // namespace zkvora::test
