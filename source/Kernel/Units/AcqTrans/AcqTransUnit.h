#pragma once

#include "Kernel/Memory/MemBlockReferenceEx.h"
#include "Kernel/Units/FunctionalUnit.h"
#include "Shared/BufferNumber.h"
#include "Shared/Records/OverwriteMode.h"

#include <vector>

namespace zkvora {

struct AcquisitionData;
struct ConfigurationData;
struct ImageSpec;

/// Which engine's stop ends an acquisition.
enum class AcquisitionMode : uint32_t {
    ToOnboardMemory = 1,
    ToSystemMemory = 2,
};

/// Moves the images of one acquisition unit into the caller's buffers and keeps count of them. This base
/// pins those buffers for the length of one board configuration.
/// The device owns it, and its entry lock guards the list of pinned buffers.
class AcqTransUnit : public AcqUnitFunctionalUnit {
public:
    static constexpr uint32_t unitCode = 1;

    ~AcqTransUnit() override;

    uint32_t GetUnitCode() const override { return unitCode; }

    /// A failure leaves nothing pinned.
    void LockImageBuffers(ImageSpec& image, Status& status);
    /// Runs whatever the status holds.
    void UnlockImageBuffers(Status& status);

    virtual AcquisitionMode GetAcquisitionMode() const = 0;
    virtual uint32_t GetVHAHeight(uint32_t bufferIndex, Status& status) const = 0;

    /// Keeps the hardware from overwriting a buffer until ReleaseBuffer(), which runs whatever the status
    /// holds. One buffer can be extracted at a time.
    virtual void ExtractBuffer(BufferNumber request, BufferNumber& actualNumber, uint32_t& index,
                               OverwriteMode mode, Status& status) = 0;
    virtual void ReleaseBuffer(BufferNumber number, Status& status) = 0;

    virtual BufferNumber GetLastTransferredBufferNum(Status& status) const = 0;
    virtual BufferNumber GetLastAcquiredBufferNum(Status& status) const = 0;
    virtual uint32_t GetLastTransferredActiveBufferIndex(Status& status) const = 0;
    virtual uint32_t GetLastAcquiredActiveBufferIndex(Status& status) const = 0;

    virtual void ProtectOnboardBuffer(BufferNumber request, BufferNumber& actualNumber, uint32_t& index,
                                      OverwriteMode mode, Status& status) = 0;
    virtual void TransferOnboardBuffer(BufferNumber number, Status& status) = 0;
    virtual void UnprotectOnboardBuffer(BufferNumber number, Status& status) = 0;
    virtual void RedirectTransfer(uint32_t target, tMemBlockReferenceExPartitioned& memory,
                                  Status& status) = 0;

    /// How many frames were lost, and the buffer numbers before which the last of them were, oldest first.
    virtual uint32_t GetAcquisitionStopCount(Status& status) const = 0;
    virtual uint32_t GetLostFrames(BufferNumber* numbers, uint32_t capacity, Status& status) const = 0;

    /// The base refuses a configuration without pinned buffers.
    virtual void ConfigureBoard(ImageSpec& image, AcquisitionData& acquisition,
                                ConfigurationData& configuration, Status& status);
    virtual void ConfigureAcquisition(Status& status) = 0;
    virtual void Run(Status& status) = 0;

    // These run whatever the status holds.
    virtual void Stop(Status& status) = 0;
    virtual void ResetAcquisition(Status& status) = 0;
    virtual void UnconfigureBoard(Status& status) = 0;

protected:
    using AcqUnitFunctionalUnit::AcqUnitFunctionalUnit;

    uint32_t GetLockedBufferCount() const { return static_cast<uint32_t>(lockedBuffers_.size()); }
    uint32_t GetLockedBufferBusAddress(uint32_t index) const;

private:
    void LockBuffer(uintptr_t address, uint32_t size, bool physical, Status& status);

    std::vector<tMemBlockReferenceExPartitioned> lockedBuffers_;
};

} // namespace zkvora
