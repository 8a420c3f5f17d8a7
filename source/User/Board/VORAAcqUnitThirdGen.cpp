/*
 * Carries a third-generation acquisition unit through its life cycle by wrapping the base class's
 * steps with its own and undoing the base step where its own addition fails. Progress is read from
 * a transfer count block in memory, which the constructor allocates, GetAcquisitionData resizes
 * and GetConfigurationData passes on. GetAcquisitionData therefore has to run before
 * GetConfigurationData, or the configuration may describe a block that is later replaced. Stop
 * polls the same block until the buffer that the kernel named has arrived, and only then runs the
 * base class's stop.
 */
#include "User/Board/VORAAcqUnitThirdGen.h"

#include "Kernel/Interface/KernelCalls.h"
#include "Kernel/Memory/PhysMemMap.h"
#include "Platform/Thread.h"
#include "Shared/Allocation.h"
#include "Shared/Records/AcquisitionData.h"
#include "Shared/Records/ConfigurationData.h"
#include "Shared/TransferCount.h"
#include "User/Board/AcqUnit/ROI.h"
#include "User/Board/Encoder/EncoderManager.h"
#include "User/Board/VORABoardThirdGen.h"
#include "User/TriggerDrive/AcquisitionTriggerList.h"

#include <zkvora/attributes.h>

#include <algorithm>

namespace zkvora {

namespace {

constexpr uint32_t kStopTimeoutMs = 1000;
constexpr uint32_t kDataPathWidth = 64;

// The bit mapping of the cameras that are powered through their cable.
constexpr uint32_t kPoweredBitMapping = 2;

// Pairs a field with the attribute that fills it, so that one loop in GetAcquisitionData can copy
// them all.
struct CopiedWord {
    uint32_t AcquisitionData::*field;
    uint32_t attribute;
};

// These attributes are read with the caller's status, unlike the optional ones, so an attribute
// belongs here only if every unit of this class must have it.
constexpr CopiedWord cameraWords[] = {
    {&AcquisitionData::numCameraTaps, KRO_ATTR_NUM_CAMERA_TAPS},
    {&AcquisitionData::numCameraXZones, KRO_ATTR_NUM_CAMERA_X_ZONES},
    {&AcquisitionData::numCameraTapsPerXZone, KRO_ATTR_NUM_CAMERA_TAPS_PER_X_ZONE},
    {&AcquisitionData::numCameraYZones, KRO_ATTR_NUM_CAMERA_Y_ZONES},
    {&AcquisitionData::numCameraTapsPerYZone, KRO_ATTR_NUM_CAMERA_TAPS_PER_Y_ZONE},
    {&AcquisitionData::testImageFrameBlanking, KRO_ATTR_TEST_IMAGE_FRAME_BLANKING},
    {&AcquisitionData::testImageLineBlanking, KRO_ATTR_TEST_IMAGE_LINE_BLANKING},
    {&AcquisitionData::testImageType, KRO_ATTR_TEST_IMAGE_TYPE},
    {&AcquisitionData::xZonePixelExtractor, KRO_ATTR_X_ZONE_PIXEL_EXTRACTOR},
    {&AcquisitionData::yZonePixelExtractor, KRO_ATTR_Y_ZONE_PIXEL_EXTRACTOR},
    {&AcquisitionData::numTimeSlots, KRO_ATTR_NUM_TIME_SLOTS},
    {&AcquisitionData::bitsPerComponent, KRO_ATTR_BITS_PER_COMPONENT},
    {&AcquisitionData::numComponents, KRO_ATTR_NUM_COMPONENTS},
    {&AcquisitionData::phantomComponents, KRO_ATTR_PHANTOM_COMPONENTS},
};

} // namespace

VORAAcqUnitThirdGen::VORAAcqUnitThirdGen(VORABoardThirdGen& board, VORADeviceHandle deviceHandle,
                                         uint32_t number, Status& status)
    : VORAAcqUnit(board, deviceHandle, number, status)
{
    // Without a device no block is made here, and transferCountBlock_ keeps the size 0 that marks
    // it as empty.
    if (board.HasDevice())
        AllocateTransferCountBlock(TransferCount::kSize, status);
    Kernel::ThirdGenGetCapabilities(deviceHandle, number, capabilities_, status);
}

VORAAcqUnitThirdGen::~VORAAcqUnitThirdGen()
{
    FreeTransferCountBlock();
}

VORABoardThirdGen& VORAAcqUnitThirdGen::GetThirdGenBoard() const
{
    // The downcast needs no check, because the constructor accepts nothing but a
    // VORABoardThirdGen.
    return static_cast<VORABoardThirdGen&>(GetBoard());
}

void VORAAcqUnitThirdGen::AllocateTransferCountBlock(uint32_t size, Status& status)
{
    if (IsError(status))
        return;
    PhysMemMap::Allocate(size, true, true, TransferCount::kAlignment, transferCountBlock_, status);
    // New memory may hold anything, so the count is cleared before GetLastTransferredBufferNum can
    // read it.
    if (!IsError(status))
        TransferCount::Clear(transferCountBlock_);
}

// May be called repeatedly: the block is reset to size 0 after the first call, and a block of that
// size is not freed again. An error from freeing stays in a local status, since the destructor has
// nobody to report it to.
void VORAAcqUnitThirdGen::FreeTransferCountBlock()
{
    Status dropped = 0;
    if (transferCountBlock_.size != 0)
        PhysMemMap::Free(transferCountBlock_, dropped);
    transferCountBlock_ = {};
}

BufferNumber VORAAcqUnitThirdGen::GetLastAcquiredBufferNum(Status& status)
{
    return GetLastTransferredBufferNum(status);
}

// Works from the shared count alone and leaves the status untouched, so it answers even when the
// caller already holds an error.
BufferNumber VORAAcqUnitThirdGen::GetLastTransferredBufferNum(Status&)
{
    return BufferNumber::LastOf(TransferCount::Read(transferCountBlock_));
}

void VORAAcqUnitThirdGen::EnableFrameStartInterrupt(Status& status)
{
    Kernel::EnableFrameStartInterrupt(GetDeviceHandle(), GetNumber(), 0, status);
}

void VORAAcqUnitThirdGen::ReleaseFrameStartInterrupt(Status& status)
{
    Kernel::ReleaseFrameStartInterrupt(GetDeviceHandle(), GetNumber(), status);
}

void VORAAcqUnitThirdGen::Preinitialize(Status& status)
{
    VORAAcqUnit::Preinitialize(status);
    if (IsError(status))
        return;
    if (GetThirdGenBoard().HasEncoder(status))
        AttachEncoderScaler(status);
    // The base class's version is enough here: on an error AttachEncoderScaler leaves
    // encoderScalerAttached_ false, so this class has nothing of its own to detach.
    if (IsError(status))
        VORAAcqUnit::Unpreinitialize(status);
}

void VORAAcqUnitThirdGen::AttachEncoderScaler(Status& status)
{
    EncoderManager& encoders = GetBoard().GetEncoderManager();
    // The scaler is made for this unit's number, the same number by which Unpreinitialize detaches
    // it.
    encoders.AttachScaler(MakeUnique<EncoderScalerThirdGen>(status, encoders, GetNumber()), status);
    encoderScalerAttached_ = !IsError(status);
}

void VORAAcqUnitThirdGen::Unpreinitialize(Status& status)
{
    // The flag is cleared in the same step that tests it, so a second call detaches nothing. The
    // scaler goes before the base class's part, the reverse of the order in Preinitialize.
    if (std::exchange(encoderScalerAttached_, false))
        GetBoard().GetEncoderManager().DetachAcqUnit(GetNumber(), status);
    VORAAcqUnit::Unpreinitialize(status);
}

void VORAAcqUnitThirdGen::Initialize(Status& status)
{
    VORAAcqUnit::Initialize(status);
    // Camera power is touched only after the base class has succeeded. ControlPoCL keeps its
    // errors to itself, so a unit without this ability still initializes.
    if (!IsError(status))
        ControlPoCL();
}

// A unit that cannot power its camera lacks the attribute, and the error then holds the call back.
void VORAAcqUnitThirdGen::ControlPoCL()
{
    Status own = 0;
    // Either condition is enough. With the flag off and a bit mapping of 2 the power is enabled;
    // with the flag off and any other mapping it is disabled. The mapping is not read when the
    // flag is on.
    const bool enable = GetFlag(KRO_ATTR_POCL_ENABLE_INTERNAL, own) ||
                        GetU32(KRO_ATTR_BIT_MAPPING, own) == kPoweredBitMapping;
    Kernel::ThirdGenControlPoCL(GetDeviceHandle(), GetNumber(), enable, own);
}

void VORAAcqUnitThirdGen::Validate(Status& status)
{
    VORAAcqUnit::Validate(status);
    // A derived class that can handle both trigger actions together says so through the virtual
    // function and skips the check below.
    if (IsError(status) || SupportsSimultaneousBufferAndBufListTrigger())
        return;
    const AcquisitionTriggerList& triggers = GetAcquisitionTriggers();
    if (triggers.HasAction(TriggerAction::Buffer) && triggers.HasAction(TriggerAction::BufferList)) {
        SetError(status, KRO_ERR_INVALID_TRIGGER_ACTION);
        // The base class has already validated, so its work is undone before the error is
        // returned.
        VORAAcqUnit::Unvalidate(status);
    }
}

// The kernel first starts the stop and tells through stopBuffer which buffer to wait for. The base
// class's stop comes last and runs even after an error or a timeout, so the unit is not left half
// stopped by a transfer that never arrives.
void VORAAcqUnitThirdGen::Stop(Status& status)
{
    BufferNumber stopBuffer(0);
    Kernel::ThirdGenInitiateStop(GetDeviceHandle(), GetNumber(), stopBuffer, status);
    if (GetBoard().HasDevice())
        AwaitTransfer(stopBuffer, status);
    VORAAcqUnit::Stop(status);
}

// The last buffer is a moment away at most, which is not worth an interrupt.
void VORAAcqUnitThirdGen::AwaitTransfer(BufferNumber stopBuffer, Status& status)
{
    TimerTimeout<tTimerTimebaseEfficient> timeout;
    timeout.Start(kStopTimeoutMs, tTimerTimeUnit::Milliseconds);
    // With 7 as the stop buffer and 5 as the last one transferred, the loop yields until the count
    // reaches 7 or kStopTimeoutMs has passed. Running out of time sets no error, and the caller
    // simply goes on.
    while (GetLastTransferredBufferNum(status).ComesBefore(stopBuffer) && !timeout.IsExpired())
        tThreadUtility::yield();
}

std::unique_ptr<ROI> VORAAcqUnitThirdGen::CreateROI(Status& status)
{
    return MakeUnique<ThirdGenBasedROI>(status, *this, status);
}

std::unique_ptr<AcquisitionTrigger> VORAAcqUnitThirdGen::CreatePrototypeAcquisitionTrigger()
{
    // There is no status to report through, so a lack of memory leaves here as std::bad_alloc.
    return std::make_unique<AcquisitionTriggerThirdGen>(*this);
}

void VORAAcqUnitThirdGen::GetAcquisitionData(AcquisitionData& data, Status& status)
{
    VORAAcqUnit::GetAcquisitionData(data, status);
    for (const CopiedWord& word : cameraWords)
        data.*word.field = GetU32(word.attribute, status);
    data.needYChip = GetFlag(KRO_ATTR_NEED_Y_CHIP, status);
    data.needZChip = GetFlag(KRO_ATTR_NEED_Z_CHIP, status);

    // The optional reads take no status, so a unit that lacks one of these attributes does not
    // fail the call.
    data.dvalMode = GetOptionalAttributeValue<uint32_t>(KRO_ATTR_DVAL_MODE);
    data.vhaMode = GetOptionalFlag(KRO_ATTR_VHA_MODE);
    data.vhaOptimization = GetOptionalFlag(KRO_ATTR_VHA_OPTIMIZATION);
    data.bitMapping = GetOptionalAttributeValue<uint32_t>(KRO_ATTR_BIT_MAPPING);
    data.disableTransferStatus = GetOptionalFlag(KRO_ATTR_DISABLE_TRANSFER_STATUS);
    // The attribute can enlarge the block but not shrink it: a value below kSize is raised to
    // kSize.
    data.transferCountSize =
        std::max(GetOptionalAttributeValue<uint32_t>(KRO_ATTR_TRANSFER_COUNT_SIZE), TransferCount::kSize);

    // The block is replaced only when the size differs. An unchanged size keeps both the memory
    // and the count in it, while a new block starts from a cleared count.
    if (data.transferCountSize != transferCountBlock_.size) {
        Status dropped = 0;
        FreeTransferCountBlock();
        AllocateTransferCountBlock(data.transferCountSize, dropped);
    }
}

void VORAAcqUnitThirdGen::GetConfigurationData(ConfigurationData& data, Status& status)
{
    VORAAcqUnit::GetConfigurationData(data, status);
    if (IsError(status))
        return;
    data.lvalHighTrue = GetFlag(KRO_ATTR_HIGH_TRUE_LVAL, status);
    data.fvalHighTrue = GetFlag(KRO_ATTR_HIGH_TRUE_FVAL, status);
    data.dvalHighTrue = GetOptionalFlag(KRO_ATTR_CL_DVAL_HIGH_TRUE);
    data.trigGenRearmSourceKind = 0;
    data.trigGenRearmSource = GetU32(KRO_ATTR_TRIG_GEN_REARM_SOURCE, status);

    // What gates the state machine depends on the concrete unit, so the derived class supplies
    // both the kind and the number.
    const GateSource gate = GetASMGateSource(status);
    data.asmGateSourceKind = gate.kind;
    data.asmGateSourceNumber = gate.number;
    // Describes the block as it is now, so it has to be taken after any resize in
    // GetAcquisitionData.
    data.transferCountBlock = transferCountBlock_;
    data.lutType = GetU32(KRO_ATTR_LUT, status);
    data.binThresholdHigh = GetU32(KRO_ATTR_BIN_THRESHOLD_HIGH, status);
    data.binThresholdLow = GetU32(KRO_ATTR_BIN_THRESHOLD_LOW, status);
    data.dataPathWidth = kDataPathWidth;
}

} // namespace zkvora
