#include "support/KernelAcquisition.h"

#include "Shared/Eeprom.h"
#include "Shared/Registers/ThirdGenFPGA.h"
#include "Shared/TransferCount.h"
#include "support/DeviceDouble.h"

#include <algorithm>

namespace zkvora::test {

AcquisitionRecords::AcquisitionRecords(const AcquisitionPlan& wanted) : plan(wanted)
{
    plan.rowBytes = std::max(plan.rowBytes, plan.window.width);
    const uint32_t count = plan.slots + (plan.spare ? 1 : 0);
    const uint32_t size = plan.rowBytes * plan.window.height;
    buffers.assign(count, std::vector<uint8_t>(size, kUntouched));

    Status status = 0;
    elements = MemBlock<BufferData>::Allocate(count, status);
    for (uint32_t i = 0; i < count; ++i)
        elements.Elements()[i] = {.address = reinterpret_cast<uintptr_t>(buffers[i].data()), .active = true};
    image.bufferElements = elements.Reference();
    image.bufferSize = size;
    image.activeCount = plan.slots;
    image.loop = plan.loop;
    image.skipOnExtract = plan.spare;

    if (!plan.triggers.empty()) {
        triggers =
            MemBlock<TriggerConfiguration>::Allocate(static_cast<uint32_t>(plan.triggers.size()), status);
        std::ranges::copy(plan.triggers, triggers.Elements().begin());
        acquisition.triggerConfigs = triggers.Reference();
    }
    TapGeometry& geometry = acquisition.tapGeometry;
    geometry.acqWindow = geometry.counterRect = geometry.quads[0].rect = Rect::Of(plan.window);
    geometry.bytesPerPixel = geometry.hScale = geometry.vScale = 1;
    geometry.bitsPerPixel = 8;
    acquisition.rowBytes = plan.rowBytes;
    acquisition.frameWaitMsec = 30'000;

    configuration.morvale = {
        .changeMask = MorvaleConfigurationData::kChangeAll, .exposureSteps = 1, .framePeriodTicks = 250'000};
    EXPECT_EQ(status, KRO_SUCCESS);
}

void AcquisitionRecords::Configure(VORADeviceHandle device, uint32_t unit, Status& status)
{
    Kernel::LockImageBuffers(device, unit, image, status);
    Kernel::ConfigureBoard(device, unit, image, acquisition, configuration, status);
}

std::vector<uint8_t> AcquisitionRecords::Ramp(uint32_t number) const
{
    std::vector<uint8_t> pixels(image.bufferSize, kUntouched);
    for (uint32_t y = 0; y < plan.window.height; ++y) {
        for (uint32_t x = 0; x < plan.window.width; ++x)
            pixels[y * plan.rowBytes + x] = sim::RampPixel(plan.window.left + x, plan.window.top + y, number);
    }
    return pixels;
}

void KernelAcquisition::SetUp()
{
    RunningModule::SetUp();
    TakeCamera();
}

void KernelAcquisition::TearDown()
{
    EXPECT_EQ(status, KRO_SUCCESS);
    // Closing a camera that is still acquiring would cost the second of a reset.
    Stop();
    Unconfigure();
    RunningModule::TearDown();
}

void KernelAcquisition::TakeCamera()
{
    device = FindDevice(sim::Camera().SerialNumber(), GetDeviceMode::Take, status);
    Kernel::AllocatePhysicalMemory(TransferCount::kSize, true, true, TransferCount::kAlignment, countBlock,
                                   status);
    Kernel::EnableUserModeInterrupt(device, interruptEvent.GetKernelToken(status), status);
    ASSERT_EQ(status, KRO_SUCCESS);
}

void KernelAcquisition::Prepare(const AcquisitionPlan& plan)
{
    records = AcquisitionRecords(plan);
    records.configuration.transferCountBlock = countBlock;
}

// The FPGA cuts lines in words of eight bytes, and filters trim the first and the last of them.
void KernelAcquisition::Configure()
{
    const Rect::Extent& window = records.plan.window;
    const uint32_t left = window.left + ReadEeprom16(EepromOffset::HorizontalWindowOffset);
    const uint32_t top = window.top + ReadEeprom16(EepromOffset::VerticalWindowOffset);
    const uint32_t words = (left % 8 + window.width + 7) / 8;
    Kernel::ConfigureThirdGenBasedROI(device, 0, top, window.height, left / 8, words, left % 8,
                                      8 * words - window.width - left % 8, status);
    records.Configure(device, 0, status);
}

void KernelAcquisition::Start()
{
    sim::Camera().ClearLog();
    Kernel::ConfigureAcquisition(device, 0, status);
    Kernel::Run(device, 0, true, status);
    ASSERT_EQ(status, KRO_SUCCESS);
}

void KernelAcquisition::Start(const AcquisitionPlan& plan)
{
    Prepare(plan);
    Configure();
    Start();
}

void KernelAcquisition::Stop()
{
    BufferNumber last;
    Kernel::ThirdGenInitiateStop(device, 0, last, status);
    Kernel::Stop(device, 0, status);
    Kernel::ResetAcquisition(device, 0, status);
}

void KernelAcquisition::Unconfigure()
{
    Kernel::UnconfigureBoard(device, 0, status);
    Kernel::UnlockImageBuffers(device, 0, status);
}

KernelAcquisition::Extraction KernelAcquisition::Extract(BufferNumber request, OverwriteMode mode)
{
    Extraction result;
    Kernel::ExtractBuffer(device, 0, request, result.number, result.index, mode, result.status);
    return result;
}

KernelAcquisition::Extraction KernelAcquisition::Extract(uint32_t number, OverwriteMode mode)
{
    return Extract(BufferNumber(number), mode);
}

Status KernelAcquisition::Release()
{
    Status outcome = 0;
    Kernel::ReleaseBuffer(device, 0, BufferNumber::None(), outcome);
    return outcome;
}

BufferNumber KernelAcquisition::LastTransferred()
{
    BufferNumber number;
    Kernel::GetLastTransferredBufferNumEx(device, 0, number, status);
    return number;
}

UserModeInterruptInfo KernelAcquisition::FetchEvents()
{
    UserModeInterruptInfo info;
    Kernel::GetUserModeInterrupt(device, true, info, status);
    return info;
}

testing::AssertionResult KernelAcquisition::HoldsRamp(uint32_t index, uint32_t number) const
{
    const std::vector<uint8_t>& actual = records.buffers.at(index);
    const std::vector<uint8_t> expected = records.Ramp(number);
    const auto [found, wanted] = std::ranges::mismatch(actual, expected);
    if (found == actual.end())
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "byte " << found - actual.begin() << " of buffer " << index << " is " << +*found
           << ", but in image " << number << " it is " << +*wanted;
}

bool KernelAcquisition::WasReset()
{
    using Registers::ThirdGenFPGA::Arming;
    return std::ranges::count(sim::Camera().WritesTo(Arming::Offset), Arming::Reset) != 0;
}

} // namespace zkvora::test
