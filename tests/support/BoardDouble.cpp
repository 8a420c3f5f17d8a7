/*
 * Puts the doubles behind the ordinary VORABoard::Open, which takes a test for an existing board
 * and a factory for a new one. Open turns down existing boards and supplies a BoardDouble, while
 * OpenUnit accepts just this board and has no new one to offer.
 */
#include "support/BoardDouble.h"

#include "Kernel/Interface/KernelCalls.h"

namespace zkvora::test {

ConfigurationInfo BoardDouble::FrameGrabberInfo()
{
    return {.boardId = 0x9602,
            .externalTriggerLines = 4,
            .kolbLines = 7,
            .isolatedInputs = 2,
            .isolatedOutputs = 2,
            .acqUnitCount = 2};
}

BoardRef BoardDouble::Open(Status& status, const ConfigurationInfo& info, VORADeviceHandle device)
{
    return VORABoard::Open(
        0, [](const VORABoard&) { return false; },
        [&](Status& own) { return std::make_unique<BoardDouble>(device, info, own); }, status);
}

BoardRef BoardDouble::OpenOnCamera(Status& status, const ConfigurationInfo& info)
{
    VORADeviceHandle device;
    bool firstOpen = false;
    Kernel::GetDevice(sim::Camera().SerialNumber(), GetDeviceMode::Take, &device, firstOpen, status);
    return Open(status, info, device);
}

BoardRef BoardDouble::OpenUnit(uint32_t unitNumber, Status& status)
{
    return VORABoard::Open(
        unitNumber, [this](const VORABoard& board) { return &board == this; },
        [](Status&) { return nullptr; }, status);
}

// OpenedDouble::Unit() casts to UnitDouble without a check and relies on this override.
std::unique_ptr<VORAAcqUnit> BoardDouble::CreateAcqUnit(uint32_t unitNumber, Status& status)
{
    return std::make_unique<UnitDouble>(*this, GetDeviceHandle(), unitNumber, status);
}

} // namespace zkvora::test
