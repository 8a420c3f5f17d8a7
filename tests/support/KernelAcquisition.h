#pragma once

#include "Kernel/Interface/KernelCalls.h"
#include "Shared/MemBlock.h"
#include "Shared/Records/AcquisitionData.h"
#include "Shared/Records/ConfigurationData.h"
#include "Shared/Records/ImageSpec.h"
#include "Shared/Records/TriggerConfiguration.h"
#include "Shared/Records/UserModeInterruptInfo.h"
#include "Shared/Sync.h"
#include "support/RunningModule.h"

#include <vector>

namespace zkvora::test {

/// An acquisition of 8-bit images, as a test wants it.
struct AcquisitionPlan {
    uint32_t slots = 3;
    bool loop = true;
    bool spare = false;
    Rect::Extent window = {.width = 64, .height = 16};
    uint32_t rowBytes = 0; ///< 0 for rows without gaps
    std::vector<TriggerConfiguration> triggers = {};
};

/// The buffers and the three records that the user half would make of a plan.
struct AcquisitionRecords {
    static constexpr uint8_t kUntouched = 0xEE;

    explicit AcquisitionRecords(const AcquisitionPlan& plan = {});

    /// Locks the buffers and configures the board.
    void Configure(VORADeviceHandle device, uint32_t unit, Status& status);

    /// What a buffer that was untouched before holds once it has received image `number` of the ramp scene.
    std::vector<uint8_t> Ramp(uint32_t number) const;

    AcquisitionPlan plan;
    std::vector<std::vector<uint8_t>> buffers;
    MemBlock<BufferData> elements;
    MemBlock<TriggerConfiguration> triggers;
    ImageSpec image;
    AcquisitionData acquisition;
    ConfigurationData configuration;
};

/// Drives the simulated camera through the kernel stubs alone, in the order in which the user half would.
/// Every test must end with `status` free of errors.
class KernelAcquisition : public RunningModule {
protected:
    struct Extraction {
        Status status = 0;
        BufferNumber number;
        uint32_t index = 0;
    };

    KernelAcquisition() { options.pacing = sim::Pacing::Stepped; }
    void SetUp() override;
    void TearDown() override;

    void TakeCamera();
    /// Makes `records`, which the test may change before it configures with them.
    void Prepare(const AcquisitionPlan& plan);
    void Configure();
    void Start();
    void Start(const AcquisitionPlan& plan);
    void Stop();
    void Unconfigure();

    Extraction Extract(BufferNumber request, OverwriteMode mode = OverwriteMode::Fail);
    Extraction Extract(uint32_t number, OverwriteMode mode = OverwriteMode::Fail);
    Status Release();

    BufferNumber LastTransferred();
    /// The events since the last call.
    UserModeInterruptInfo FetchEvents();
    /// Whether the image is in the buffer, with the gaps between its rows untouched.
    testing::AssertionResult HoldsRamp(uint32_t index, uint32_t number) const;
    /// Whether the driver has reset the unit, and waited a second for that, since the last start.
    bool WasReset();

    VORADeviceHandle device;
    Status status = 0;
    AcquisitionRecords records;
    PhysMemBlock countBlock;
    AutoResetEvent interruptEvent;
};

} // namespace zkvora::test
