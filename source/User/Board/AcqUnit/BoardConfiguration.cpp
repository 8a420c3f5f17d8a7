// The step that programs the board: it applies the camera's settings and hands the kernel half its records.

#include "Kernel/Interface/KernelCalls.h"
#include "Shared/Allocation.h"
#include "Shared/MemBlock.h"
#include "Shared/Records/AcquisitionData.h"
#include "Shared/Records/ConfigurationData.h"
#include "Shared/Records/ImageSpec.h"
#include "Shared/Records/TriggerConfiguration.h"
#include "User/Board/AcqUnit/ROI.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraAttributes/CameraActionList.h"
#include "User/CameraAttributes/CameraAttributeList.h"
#include "User/TapDemystify/TapDemystify.h"
#include "User/TriggerDrive/AcquisitionTriggerList.h"

#include <zkvora/attributes.h>

#include <algorithm>
#include <initializer_list>

namespace zkvora {

namespace {

// The one field setting beyond KRO_FIELD_NEXT: only the field with which the acquisition starts.
constexpr uint32_t kAcquireStartField = 3;

// One more than any size that the kernel's records can hold.
constexpr uint64_t kTooLarge = uint64_t{1} << 32;

uint64_t ProductUpToTooLarge(std::initializer_list<uint64_t> factors)
{
    uint64_t product = 1;
    for (const uint64_t factor : factors) {
        if (__builtin_mul_overflow(product, factor, &product) || product > kTooLarge)
            product = kTooLarge;
    }
    return product;
}

uint64_t CalcFrameBytes(const TapGeometry& geometry, Status& status)
{
    if (geometry.hScale == 0 || geometry.vScale == 0)
        SetError(status, KRO_ERR_INVALID_SCALE);
    if (IsError(status))
        return 0;
    return ProductUpToTooLarge({geometry.counterRect.width / geometry.hScale, geometry.bytesPerPixel,
                                geometry.CountActiveQuads(), geometry.LineCount()});
}

bool IsOneOf(Status status, std::initializer_list<Status> codes)
{
    return std::ranges::find(codes, status) != codes.end();
}

} // namespace

void VORAAcqUnit::ConfigureBoard(Status& status)
{
    ConfigureCamera(status);
    if (IsError(status))
        return;

    ImageSpec image;
    const auto elements = MemBlock<BufferData>::Allocate(validated_->GetNumElements(), status);
    image.bufferElements = elements.Reference();
    FillImageSpec(image, status);
    if (image.bufferSize < CalcImageGeometry(status))
        SetError(status, KRO_ERR_BUFFER_TOO_SMALL);
    RequireRoomForImages(status);
    // The device's acquisition unit belongs to the open of its number. A caller that held this unit from
    // before its close, and climbs it again, would hand the engine addresses that only this record holds
    // while a later open of the same camera drives it; the check sits after the last yield of the board.
    if (!IsError(status) && board_.FindAcqUnit(number_) != this)
        SetError(status, KRO_ERR_INVALID_INTERFACE);
    if (IsError(status)) {
        engineHolds_.clear();
        return;
    }

    CatchOutOfMemory(status, [&] {
        ProvideOnboardBuffer(image, status);
        acquisitionTriggers_->ConfigureBoard(deviceHandle_, status);
        roi_->ConfigureBoard(deviceHandle_, status);
        ConfigureHardware(image, status);
        CacheAcquisitionSettings(status);
    });
    if (IsError(status))
        UndoConfigureHardware();
}

void VORAAcqUnit::UnconfigureBoard(Status& status)
{
    Kernel::UnconfigureBoard(deviceHandle_, number_, status);
    RunRegardless(status, [&](Status& own) { ReleaseHardware(own); });
}

void VORAAcqUnit::ReleaseHardware(Status& status)
{
    Kernel::UnlockImageBuffers(deviceHandle_, number_, status);
    RunRegardless(status, [&](Status& own) { roi_->UnconfigureBoard(deviceHandle_, own); });
    RunRegardless(status, [&](Status& own) { acquisitionTriggers_->UnconfigureBoard(deviceHandle_, own); });
    std::vector<BufferManager::Hold> engine = std::move(engineHolds_);
    engineHolds_.clear();
    const BufferManager::Hold onboard = std::move(onboardHold_);
    // The hardware has not let go of an engine that its stop left running, which may still write them all.
    if (std::exchange(engineLeftRunning_, false)) {
        CatchOutOfMemory(status, [&] { engine.push_back(onboard.Share()); });
        BufferManager::Instance()->KeepWhileEngineRuns(std::move(engine));
    }
    engine.clear();
    // Only the buffer that the unit allocated goes, whatever address the attribute has been given since.
    if (std::exchange(ownsOnboardBuffer_, false)) {
        FreeBuffer(onboard.GetAddress());
        if (onboardBuffer_ == onboard.GetAddress())
            onboardBuffer_ = 0;
    }
}

void VORAAcqUnit::SetOnboardBuffer(uintptr_t address, Status& status)
{
    if (!IsError(status) && address != onboardBuffer_ && PrepareConfigurationChange(status))
        onboardBuffer_ = address;
}

void VORAAcqUnit::UndoConfigureHardware()
{
    Status dropped = 0;
    ReleaseHardware(dropped);
    UnconfigureCamera(dropped);
}

void VORAAcqUnit::ConfigureCamera(Status& status)
{
    CatchOutOfMemory(status, [&] {
        defaultActions_->ConfigureBoard(status);
        cameraAttributes_->ConfigureBoard(status);
    });

    // An action that changed an attribute has taken the unit back to Initialized, without its list.
    if (!validated_)
        SetError(status, KRO_ERR_EMPTY_BUFFER_LIST);
    if (IsError(status)) {
        ExplainCameraError(status);
        UnconfigureCamera(status);
    }
}

void VORAAcqUnit::UnconfigureCamera(Status& status)
{
    RunRegardless(status, [&](Status& own) { cameraAttributes_->UnconfigureBoard(own); });
    RunRegardless(status, [&](Status& own) { defaultActions_->UnconfigureBoard(own); });
}

// A camera that does not answer on its serial line is most often just not there.
void VORAAcqUnit::ExplainCameraError(Status& status) const
{
    if (!IsOneOf(status, {KRO_ERR_SERIAL_READ, KRO_ERR_SERIAL_READ_TIMEOUT, KRO_ERR_SERIAL_WRITE}))
        return;
    Status reason = 0;
    if (!Kernel::IsVideoPresent(deviceHandle_, number_, reason))
        status = IsOneOf(reason, {KRO_ERR_POCL_NO_VIDEO, KRO_ERR_POCL_BAD_CABLE, KRO_ERR_POCL_FAULT})
                     ? reason
                     : KRO_ERR_NO_VIDEO;
}

void VORAAcqUnit::FillImageSpec(ImageSpec& image, Status& status)
{
    validated_->CopyToKernelBlock(image, engineHolds_, status);
    image.acquireToSystemMemory = GetFlag(KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY, status);
    image.copyToPhys = GetFlag(KRO_ATTR_COPY_TO_PHYS, status);
    image.pageLockWithKernelAddr = GetFlag(KRO_ATTR_PAGE_LOCK_WITH_KERNEL_ADDR, status);
    image.disableDspPrefetching = GetOptionalFlag(KRO_ATTR_DISABLE_DSP_PREFETCHING);
}

void VORAAcqUnit::ProvideOnboardBuffer(ImageSpec& image, Status& status)
{
    if (IsError(status) || image.acquireToSystemMemory)
        return;
    image.onboardImageSize = CalcImageGeometry(status);
    // The transfers write the buffer until the hardware is released, whoever frees it meanwhile.
    if (onboardBuffer_ == 0) {
        onboardHold_ = BufferManager::Instance()->AllocateHeld(image.onboardImageSize, this, status);
        onboardBuffer_ = onboardHold_.GetAddress();
        ownsOnboardBuffer_ = onboardBuffer_ != 0;
    } else {
        onboardHold_ =
            HoldDestination(reinterpret_cast<const void*>(onboardBuffer_), image.onboardImageSize, status);
    }
    image.onboardElement.address = onboardBuffer_;
}

void VORAAcqUnit::ConfigureHardware(ImageSpec& image, Status& status)
{
    if (IsError(status))
        return;
    AcquisitionData acquisition;
    const auto triggers =
        MemBlock<TriggerConfiguration>::Allocate(acquisitionTriggers_->GetNumTriggers(), status);
    acquisition.triggerConfigs = triggers.Reference();
    acquisition.triggerConfigsFailed = IsError(status);
    GetAcquisitionData(acquisition, status);

    image.framesPerPass =
        CalcAcquisitionWindow(CalcFrameBytes(acquisition.tapGeometry, status), image.activeCount, image.loop,
                              image.acquireToSystemMemory, status);
    ConfigurationData configuration;
    GetConfigurationData(configuration, status);

    Kernel::LockImageBuffers(deviceHandle_, number_, image, status);
    Kernel::ConfigureBoard(deviceHandle_, number_, image, acquisition, configuration, status);
}

void VORAAcqUnit::CacheAcquisitionSettings(Status& status)
{
    if (IsError(status))
        return;
    configDelay_.Clear();
    configDelay_.Start(GetU32(KRO_ATTR_CONFIG_DELAY, status), tTimerTimeUnit::Milliseconds);
    acquireToSystemMemory_ = GetFlag(KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY, status);
    frameWaitMsec_ = GetU32(KRO_ATTR_FRAMEWAIT_MSEC, status);
    layout_ = ReadImageLayout(status);
}

// The list's size is the caller's word for the buffers of its own, but the driver knows its own buffers,
// which a list of the caller's may name after the image has outgrown them.
void VORAAcqUnit::RequireRoomForImages(Status& status) const
{
    const ImageLayout layout = ReadImageLayout(status);
    if (IsError(status) || layout.width == 0 || layout.height == 0)
        return;
    const uint64_t bytes =
        (uint64_t{layout.height - 1} * layout.rowPixels + layout.width) * layout.bytesPerPixel;
    validated_->RequireRoomForImages(bytes, status);
}

uint32_t VORAAcqUnit::CalcImageGeometry(Status& status)
{
    if (!IsError(status) && !tapDemystify_->IsCommitted()) {
        tapDemystify_->Commit(status);
        tapDemystify_->InvalidateCommitted();
    }
    return IsError(status) ? 0 : CountBufferBytes(ReadImageLayout(status), status);
}

ImageLayout VORAAcqUnit::ReadImageLayout(Status& status) const
{
    const auto read = [&](AttributeId id) { return IsError(status) ? 0 : GetU32(id, status); };
    return {.width = read(KRO_ATTR_ROI_WIDTH),
            .height = read(KRO_ATTR_ROI_HEIGHT),
            .rowPixels = read(KRO_ATTR_ROWPIXELS),
            .bytesPerPixel = read(KRO_ATTR_BYTESPERPIXEL),
            .bufferXOffset = read(KRO_ATTR_XOFF_BUFFER),
            .bufferYOffset = read(KRO_ATTR_YOFF_BUFFER)};
}

uint32_t VORAAcqUnit::CalcAcquisitionWindow(uint64_t frameBytes, uint32_t count, bool loops,
                                            bool toSystemMemory, Status& status) const
{
    if (IsError(status))
        return 0;
    const uint32_t ramSize = GetU32(KRO_ATTR_RAMSIZE, status);
    const uint64_t total = ProductUpToTooLarge({frameBytes, count});
    if (total > ramSize) {
        if (!toSystemMemory)
            SetError(status, KRO_ERR_ONBOARD_MEMORY_TOO_SMALL);
        return 0;
    }
    if (!toSystemMemory || !loops || total == 0)
        return count;
    return std::min(static_cast<uint32_t>(ramSize / total), GetU32(KRO_ATTR_MAX_BUF_LIST_ITER, status)) *
           count;
}

void VORAAcqUnit::GetAcquisitionData(AcquisitionData& data, Status& status)
{
    acquisitionTriggers_->GetAcquisitionData(data, status);
    roi_->GetConfiguration(data, status);
    data.tapGeometry = tapDemystify_->GetCommittedGeometry();
    data.rowBytes = GetU32(KRO_ATTR_ROWPIXELS, status) * GetU32(KRO_ATTR_BYTESPERPIXEL, status);
    GetFieldSettings(data, status);
    data.synchronous = !GetFlag(KRO_ATTR_SYNCHRONICITY, status);
    data.linescan = GetFlag(KRO_ATTR_LINESCAN, status);
    data.fastRearm = GetFlag(KRO_ATTR_FAST_REARM, status);
    data.frameWaitMsec = GetU32(KRO_ATTR_FRAMEWAIT_MSEC, status);
}

void VORAAcqUnit::GetFieldSettings(AcquisitionData& data, Status& status)
{
    const uint32_t acquireField = GetU32(KRO_ATTR_ACQUIRE_FIELD, status);
    const bool inverted = data.tapGeometry.fieldMode && GetOptionalFlag(KRO_ATTR_INVERT);
    data.startField = GetOptionalFlag(KRO_ATTR_START_FIELD) != inverted;
    data.fieldUserOnlyOverride =
        !GetFlag(KRO_ATTR_FRAME_FIELD_USER_ONLY, status) && acquireField == kAcquireStartField;
    data.acquireFieldMode =
        data.fieldUserOnlyOverride ? data.startField : std::min(acquireField, KRO_FIELD_NEXT);
}

void VORAAcqUnit::GetConfigurationData(ConfigurationData&, Status&) {}

} // namespace zkvora
