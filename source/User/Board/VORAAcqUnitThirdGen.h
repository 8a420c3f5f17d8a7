#pragma once

#include "Shared/Records/PhysMemBlock.h"
#include "Shared/Records/ThirdGenCapabilities.h"
#include "User/Board/VORAAcqUnit.h"

namespace zkvora {

class VORABoardThirdGen;

/// The acquisition unit of the third hardware generation. It knows what its FPGA's bitstream can do, counts
/// transferred buffers in a block of memory that the transfer side writes, and stops in two phases. Owned and
/// guarded like every VORAAcqUnit.
class VORAAcqUnitThirdGen : public VORAAcqUnit {
public:
    ~VORAAcqUnitThirdGen() override;

    VORABoardThirdGen& GetThirdGenBoard() const;
    const ThirdGenCapabilities& GetCapabilities() const { return capabilities_; }

    /// A buffer counts as acquired once it is transferred. Neither call enters the kernel.
    BufferNumber GetLastAcquiredBufferNum(Status& status) override;
    BufferNumber GetLastTransferredBufferNum(Status& status) override;

    void EnableFrameStartInterrupt(Status& status) override;
    void ReleaseFrameStartInterrupt(Status& status) override;

protected:
    /// The signal that gates the acquisition state machine.
    struct GateSource {
        uint32_t kind;
        uint32_t number;
    };

    VORAAcqUnitThirdGen(VORABoardThirdGen& board, VORADeviceHandle deviceHandle, uint32_t number,
                        Status& status);

    void Preinitialize(Status& status) override;
    void Initialize(Status& status) override;
    void Validate(Status& status) override;
    void Stop(Status& status) override;
    void Unpreinitialize(Status& status) override;

    std::unique_ptr<ROI> CreateROI(Status& status) override;
    std::unique_ptr<AcquisitionTrigger> CreatePrototypeAcquisitionTrigger() override;
    void GetAcquisitionData(AcquisitionData& data, Status& status) override;
    void GetConfigurationData(ConfigurationData& data, Status& status) override;

    virtual GateSource GetASMGateSource(Status& status) const = 0;
    virtual bool SupportsSimultaneousBufferAndBufListTrigger() const { return false; }

private:
    void AllocateTransferCountBlock(uint32_t size, Status& status);
    void FreeTransferCountBlock();
    void AttachEncoderScaler(Status& status);
    void ControlPoCL();
    void AwaitTransfer(BufferNumber stopBuffer, Status& status);

    ThirdGenCapabilities capabilities_;
    PhysMemBlock transferCountBlock_{};
    bool encoderScalerAttached_ = false;
};

} // namespace zkvora
