#pragma once

#include "Kernel/Units/AcqTrans/AcqTransUnit.h"
#include "Kernel/Units/AcqTrans/LostFrameRing.h"
#include "Shared/Records/PhysMemBlock.h"
#include "Shared/Sync.h"

#include <optional>

namespace zkvora {

class Chip;
class InterruptUnitThirdGen;
class VORADevice;

/// The acquisition/transfer unit of the third generation. It counts images in 64 bits, extracts a buffer by
/// having the hardware lock its ring slot, and keeps the record of lost frames.
///
/// The unit's own lock guards all that the deferred interrupt pass shares with kernel calls, the
/// configuration included, since a pass can still be running after a stop. It is taken inside the device's
/// entry lock and is never held across a wait.
class AcqTransUnitThirdGen : public AcqTransUnit {
public:
    ~AcqTransUnitThirdGen() override;

    AcquisitionMode GetAcquisitionMode() const override { return AcquisitionMode::ToSystemMemory; }

    void ExtractBuffer(BufferNumber request, BufferNumber& actualNumber, uint32_t& index, OverwriteMode mode,
                       Status& status) override;
    void ReleaseBuffer(BufferNumber number, Status& status) override;
    /// The two steps of ReleaseBuffer(). The second is one register write.
    virtual void ReleaseStreamedImage(Status&) {}
    void ReleaseSlot(Status& status);

    BufferNumber GetLastTransferredBufferNum(Status& status) const override;
    BufferNumber GetLastAcquiredBufferNum(Status& status) const override;
    uint32_t GetLastTransferredActiveBufferIndex(Status& status) const override;
    uint32_t GetLastAcquiredActiveBufferIndex(Status& status) const override;

    /// From the hardware's own count, which runs ahead of the transfers.
    BufferNumber ReadLastAcquiredBufferNum(Status& status) const;

    // This generation has no onboard buffers.
    void ProtectOnboardBuffer(BufferNumber, BufferNumber&, uint32_t&, OverwriteMode, Status& status) override;
    void TransferOnboardBuffer(BufferNumber, Status& status) override;
    void UnprotectOnboardBuffer(BufferNumber, Status& status) override;
    void RedirectTransfer(uint32_t, tMemBlockReferenceExPartitioned&, Status& status) override;

    uint32_t GetAcquisitionStopCount(Status& status) const override;
    uint32_t GetLostFrames(BufferNumber* numbers, uint32_t capacity, Status& status) const override;

    void ConfigureBoard(ImageSpec& image, AcquisitionData& acquisition, ConfigurationData& configuration,
                        Status& status) override;
    void ConfigureAcquisition(Status& status) override;
    void Run(Status& status) override;
    void Stop(Status& status) override;
    void ResetAcquisition(Status& status) override;
    void UnconfigureBoard(Status& status) override;

    /// The deferred pass's share of the causes in the unit's interrupt status.
    void ServiceInterrupt(uint32_t causes);

protected:
    /// The device must have its FPGA chip.
    AcqTransUnitThirdGen(VORADevice* device, uint32_t acqUnitNumber, Status& status);

    VORADevice& GetDevice() const { return device_; }
    const Chip& Fpga() const { return *fpga_; }
    const ReentrantMutex& GetLock() const { return lock_; }

    /// The slots in the ring; 0 while the board is not configured.
    uint32_t GetBufferCount() const { return bufferCount_; }
    /// False after an error, and with one while there is no slot.
    bool RequireBuffers(Status& status) const;
    uint32_t GetFrameWaitMs() const { return frameWaitMs_; }
    const PhysMemBlock& GetCountBlock() const;
    uint64_t GetTransferCount() const;
    /// Two words for the transfer side's status; null while the board is not configured.
    uint32_t* GetPioWords() const;

private:
    /// An extraction that waits for the hardware to confirm its lock.
    struct LockRequest {
        std::optional<uint64_t> wanted; ///< empty when the hardware chooses
        bool acceptAny = false;         ///< a later image in the same slot will do
        std::optional<uint64_t> result;
    };

    InterruptUnitThirdGen& Interrupts() const;
    uint32_t UnitRegister(uint32_t offset) const;
    std::optional<uint64_t> LockBufferAndWait(BufferNumber request, bool acceptAny, Status& status);
    uint32_t PrepareLockRequest(BufferNumber request, bool acceptAny);
    void DropConfiguration();
    void CheckLockedBuffer();
    void RecordLostFrame();

    VORADevice& device_;
    const Chip* const fpga_;
    ReentrantMutex lock_;
    ManualResetEvent lockedBufferEvent_;

    tMemBlockReferenceExPartitioned auxiliaryBlock_;
    tMemBlockReferenceExPartitioned pioBlock_;
    PhysMemBlock ownCountBlock_{};
    PhysMemBlock sharedCountBlock_{}; ///< the user half's; preferred when there is one
    uint32_t bufferCount_ = 0;
    uint32_t frameWaitMs_ = 0;

    LostFrameRing lostFrames_;
    std::optional<LockRequest> lockRequest_;
    bool extracted_ = false;
};

} // namespace zkvora
