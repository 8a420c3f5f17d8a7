#pragma once

#include "Kernel/Units/AcqTrans/AcqTransUnitThirdGen.h"
#include "Kernel/Units/AcqTrans/DmaRing.h"
#include "Kernel/Units/AcqTrans/ImageStream.h"

#include <atomic>

namespace zkvora {

class InterruptUnitMorvaleBased;
class UserModeInterrupt;

/// The smart camera's acquisition/transfer unit. It points the FPGA's DMA engine at one buffer after another
/// and, when the DSP coprocessor can take them, has the images streamed on to it.
///
/// The first-level interrupt pass takes no lock, so what it uses changes only while that pass is masked.
/// Locks are taken in this order: the DSP's operation lock, the unit's lock, the mask.
class AcqTransUnitMorvaleBased final : public AcqTransUnitThirdGen {
public:
    AcqTransUnitMorvaleBased(VORADevice* device, Status& status);
    ~AcqTransUnitMorvaleBased() override;

    uint32_t GetVHAHeight(uint32_t bufferIndex, Status& status) const override;
    void ExtractBuffer(BufferNumber request, BufferNumber& actualNumber, uint32_t& index, OverwriteMode mode,
                       Status& status) override;
    void ReleaseStreamedImage(Status& status) override;
    BufferNumber GetLastTransferredBufferNum(Status& status) const override;
    uint32_t GetLastTransferredActiveBufferIndex(Status& status) const override;

    void ConfigureBoard(ImageSpec& image, AcquisitionData& acquisition, ConfigurationData& configuration,
                        Status& status) override;
    void ConfigureAcquisition(Status& status) override;
    void Run(Status& status) override;
    void Stop(Status& status) override;
    void UnconfigureBoard(Status& status) override;

    /// The first-level and the deferred half of a DMA completion.
    void HandleDMADone();
    void ServiceDMADone(UserModeInterrupt& events);

    /// Streams whatever has arrived to the DSP. Runs in the deferred pass.
    void ServiceTransfer(UserModeInterrupt& events);

private:
    InterruptUnitMorvaleBased& Interrupts() const;
    uint64_t CountTransferredImages() const;
    std::vector<DmaRing::DMABufferRecord> ListBuffers(const ImageSpec& image) const;
    void ConfigureRing(const ImageSpec& image, const AcquisitionData& acquisition, Status& status);
    void InstallRing(DmaRing ring);
    void ProgramDMA(uint32_t slot, bool start);
    bool TakeImage(BufferNumber request, BufferNumber& actualNumber, uint32_t& index, OverwriteMode mode,
                   void*& image, Status& status);
    const DmaRing::DMABufferRecord* FindStoppedImage(BufferNumber number, Status& status) const;
    void ExchangeWithSpare(BufferNumber number, uint32_t& index, Status& status);
    void ReportImage(UserModeInterrupt& events, bool lastOfSequence);

    const bool ledBlink_;
    DmaRing ring_;
    ImageStream stream_;

    uint32_t dmaIndex_ = 0;        ///< the slot that the engine fills, or waits to fill
    uint32_t* pioWords_ = nullptr; ///< null while there is no ring
    std::atomic<bool> lastOfSequence_ = false;
    bool stopped_ = false; ///< from a stop until the next acquisition is configured or run
};

} // namespace zkvora
