/*
 * Keeps the transfer count, the record of lost frames and the lock on a single extracted slot for
 * units built on the third-generation FPGA. An extraction is a handshake: PrepareLockRequest()
 * notes what is wanted, LockBufferAndWait() sends the command and sleeps, and the interrupt
 * service calls CheckLockedBuffer(), which works out the image in the locked slot and wakes the
 * sleeper. Buffer numbers are short and wrap, so they are widened against the 64-bit transfer
 * count before any arithmetic. The unit's lock guards the request, the lost frames and the
 * configured blocks.
 */
#include "Kernel/Units/AcqTrans/AcqTransUnitThirdGen.h"

#include "Kernel/Chips/ThirdGenFPGA.h"
#include "Kernel/Devices/VORADevice.h"
#include "Kernel/Memory/PhysMemMap.h"
#include "Kernel/Units/Interrupt/InterruptUnitThirdGen.h"
#include "Shared/Records/AcquisitionData.h"
#include "Shared/Records/ConfigurationData.h"
#include "Shared/Records/ImageSpec.h"
#include "Shared/TransferCount.h"

namespace zkvora {

using namespace Registers::ThirdGenFPGA;

namespace {

constexpr tMemAllocationFlags kDmaMemory = kMemNonPaged | kMemContiguous | kMemBelow4GiB;
constexpr uint32_t kDmaAlignment = 8;
// Room for the two 32-bit words behind GetPioWords().
constexpr uint32_t kPioBlockSize = 8;

// A 64-bit division is a library call on the camera's processor, too slow for the interrupt passes.
uint32_t SlotOf(uint64_t number, uint32_t slots)
{
    constexpr uint32_t kHalfWord = 0x10000;
    // Up to 65536 slots the 32-bit sum below cannot overflow: at worst it is 65535 * 65535 + 65535
    // = 4294901760. The slot count must not be zero.
    if (slots > kHalfWord)
        return static_cast<uint32_t>(number % slots);
    // This is 2^32 modulo the slot count, built from two 16-bit steps. For 7 slots, 65536 % 7 is
    // 2, so the factor is 4. The number 2^32 + 10 then gives (1 * 4 + 3) % 7 = 0, the same as the
    // long division.
    const uint32_t wordFactor = (kHalfWord % slots) * (kHalfWord % slots) % slots;
    const auto high = static_cast<uint32_t>(number >> 32);
    return (high % slots * wordFactor + static_cast<uint32_t>(number) % slots) % slots;
}

// A reference whose list once could not grow stays unusable, so it is replaced too.
void Free(tMemBlockReferenceExPartitioned& block)
{
    block.free(nullptr);
    block = {};
}

} // namespace

AcqTransUnitThirdGen::AcqTransUnitThirdGen(VORADevice* device, uint32_t acqUnitNumber, Status& status)
    : AcqTransUnit(acqUnitNumber), device_(*device), fpga_(device->GetChip<ThirdGenFPGA>()), lock_(status),
      lockedBufferEvent_(status)
{
    if (!fpga_)
        SetError(status, KRO_ERR_NO_SUCH_CHIP);
    // This block holds the count whenever the configuration brings none of its own, so there is
    // somewhere to count even before the first one.
    PhysMemMap::Allocate(TransferCount::kSize, true, true, TransferCount::kAlignment, ownCountBlock_, status);
    PhysMemMap::KeepForKernel(ownCountBlock_);
    TransferCount::Clear(ownCountBlock_);
}

AcqTransUnitThirdGen::~AcqTransUnitThirdGen()
{
    DropConfiguration();
    Status ignored = 0;
    if (ownCountBlock_.size != 0)
        PhysMemMap::Free(ownCountBlock_, ignored);
}

InterruptUnitThirdGen& AcqTransUnitThirdGen::Interrupts() const
{
    return *device_.GetUnit<InterruptUnitThirdGen>();
}

uint32_t AcqTransUnitThirdGen::UnitRegister(uint32_t offset) const
{
    return InUnit(GetAcqUnitNumber(), offset);
}

const PhysMemBlock& AcqTransUnitThirdGen::GetCountBlock() const
{
    // A size of zero means that the configuration supplied no block.
    return sharedCountBlock_.size != 0 ? sharedCountBlock_ : ownCountBlock_;
}

uint64_t AcqTransUnitThirdGen::GetTransferCount() const
{
    return TransferCount::Read(GetCountBlock());
}

uint32_t* AcqTransUnitThirdGen::GetPioWords() const
{
    return static_cast<uint32_t*>(pioBlock_.getPageLockedPointer(nullptr));
}

void AcqTransUnitThirdGen::ConfigureBoard(ImageSpec& image, AcquisitionData& acquisition,
                                          ConfigurationData& configuration, Status& status)
{
    AcqTransUnit::ConfigureBoard(image, acquisition, configuration, status);
    const TapGeometry& geometry = acquisition.tapGeometry;
    if (geometry.hScale == 0 || geometry.vScale == 0)
        SetError(status, KRO_ERR_INVALID_ARGUMENT);
    if (IsError(status))
        return;

    SyncLock lock(lock_);
    // The old blocks go first. An error found above returns earlier and leaves the previous
    // configuration in place.
    DropConfiguration();
    bufferCount_ = image.activeCount;
    frameWaitMs_ = acquisition.frameWaitMsec;
    sharedCountBlock_ = configuration.transferCountBlock;
    auxiliaryBlock_.allocate(geometry.QuadLineBytes(), &status, kDmaMemory, kDmaAlignment);
    pioBlock_.allocate(kPioBlockSize, &status, kDmaMemory, kDmaAlignment);
    // If either allocation fails, the buffer count goes back to zero too, and RequireBuffers()
    // refuses later calls.
    if (IsError(status))
        DropConfiguration();
}

void AcqTransUnitThirdGen::UnconfigureBoard(Status&)
{
    SyncLock lock(lock_);
    DropConfiguration();
}

// Callers hold the lock, except for the destructor. It may run repeatedly, since it leaves
// everything empty.
void AcqTransUnitThirdGen::DropConfiguration()
{
    bufferCount_ = 0;
    sharedCountBlock_ = {};
    Free(pioBlock_);
    Free(auxiliaryBlock_);
}

// Also false when the status already held an error, so callers need only this one test.
bool AcqTransUnitThirdGen::RequireBuffers(Status& status) const
{
    if (bufferCount_ == 0)
        SetError(status, KRO_ERR_NO_BUFFERS_LOCKED);
    return !IsError(status);
}

void AcqTransUnitThirdGen::ConfigureAcquisition(Status& status)
{
    if (!IsError(status))
        TransferCount::Clear(GetCountBlock());
}

void AcqTransUnitThirdGen::Run(Status& status)
{
    if (IsError(status))
        return;
    // The class name in the call bypasses any override in a derived unit.
    AcqTransUnitThirdGen::ResetAcquisition(status);
    for (const Registers::Strobe source :
         {IntEnable::Error1, IntEnable::LostFrame, IntEnable::Error3, IntEnable::Error5, IntEnable::Error6})
        Interrupts().EnableSource(GetAcqUnitNumber(), source, status);
}

// The camera's power is watched between acquisitions too: only firing switches error 6 off.
void AcqTransUnitThirdGen::Stop(Status& status)
{
    for (const Registers::Strobe source :
         {IntEnable::Error5, IntEnable::Error3, IntEnable::Error1, IntEnable::LostFrame})
        Interrupts().DisableSource(GetAcqUnitNumber(), source, status);
}

void AcqTransUnitThirdGen::ResetAcquisition(Status&)
{
    SyncLock lock(lock_);
    lostFrames_.Clear();
}

BufferNumber AcqTransUnitThirdGen::GetLastTransferredBufferNum(Status&) const
{
    return BufferNumber::LastOf(GetTransferCount());
}

BufferNumber AcqTransUnitThirdGen::GetLastAcquiredBufferNum(Status& status) const
{
    // This is a virtual call, so a derived unit that counts transfers differently changes this
    // answer too.
    return GetLastTransferredBufferNum(status);
}

uint32_t AcqTransUnitThirdGen::GetLastTransferredActiveBufferIndex(Status& status) const
{
    // Uses the pinned buffers rather than the configured count, so it can answer without a
    // configuration. After 10 transfers into 4 buffers the last image is number 9, in buffer 1.
    if (GetLockedBufferCount() != 0)
        return SlotOf(GetTransferCount() - 1, GetLockedBufferCount());
    SetError(status, KRO_ERR_NO_BUFFERS_LOCKED);
    return 0;
}

uint32_t AcqTransUnitThirdGen::GetLastAcquiredActiveBufferIndex(Status& status) const
{
    return GetLastTransferredActiveBufferIndex(status);
}

BufferNumber AcqTransUnitThirdGen::ReadLastAcquiredBufferNum(Status&) const
{
    const uint32_t acquired = fpga_->ReadQuietly(UnitRegister(AcquiredImageCount::Offset));
    return BufferNumber::LastOf(BufferNumber::Wrap(acquired).Widen(GetTransferCount()));
}

uint32_t AcqTransUnitThirdGen::GetAcquisitionStopCount(Status&) const
{
    return fpga_->ReadQuietly(UnitRegister(LostFramesCount::Offset));
}

uint32_t AcqTransUnitThirdGen::GetLostFrames(BufferNumber* numbers, uint32_t capacity, Status& status) const
{
    // A null array is accepted together with a capacity of zero.
    if (!numbers && capacity != 0)
        SetError(status, KRO_ERR_INVALID_ARGUMENT);
    if (IsError(status))
        return 0;
    SyncLock lock(lock_);
    return lostFrames_.CopyTo({numbers, std::min(capacity, LostFrameRing::kCapacity)});
}

void AcqTransUnitThirdGen::ServiceInterrupt(uint32_t causes)
{
    // The same lock covers PrepareLockRequest(), so a confirmation is never checked against a
    // half-written request.
    SyncLock lock(lock_);
    if (causes & IntStatus::LockedBuffer)
        CheckLockedBuffer();
    if (causes & IntStatus::LostFrame)
        RecordLostFrame();
}

void AcqTransUnitThirdGen::RecordLostFrame()
{
    Status ignored = 0;
    // The lost frame is filed under the number that follows the last transferred image: after
    // image 7 it is noted before 8. The caller holds the lock.
    lostFrames_.Add(GetLastTransferredBufferNum(ignored).Successor());
}

void AcqTransUnitThirdGen::ExtractBuffer(BufferNumber request, BufferNumber& actualNumber, uint32_t& index,
                                         OverwriteMode mode, Status& status)
{
    if (extracted_)
        SetError(status, KRO_ERR_BUFFER_NOT_RELEASED);
    if (!RequireBuffers(status))
        return;

    // A single slot always holds the buffer to take.
    if (bufferCount_ == 1 && request.IsSymbolic()) {
        // Each image lands in slot 0, so number 0 selects the right slot, and the changed mode
        // accepts whichever image is there.
        request = BufferNumber(0);
        mode = OverwriteMode::GetNextIteration;
    }

    std::optional<uint64_t> number =
        LockBufferAndWait(request, mode == OverwriteMode::GetNextIteration, status);
    // The fallbacks apply when the wanted image is gone. After an error they do nothing, because
    // LockBufferAndWait() returns at once on a failed status.
    if (!number && mode == OverwriteMode::GetOldest)
        number = LockBufferAndWait(BufferNumber::Oldest(), false, status);
    else if (!number && mode == OverwriteMode::GetNewest)
        number = LockBufferAndWait(BufferNumber::Latest(), false, status);
    if (!number)
        return SetError(status, KRO_ERR_BUFFER_OVERWRITTEN);

    actualNumber = BufferNumber::Wrap(*number);
    index = SlotOf(*number, bufferCount_);
    extracted_ = true;
}

// Returns the number of the image in the slot that is now locked. Without one, no slot is locked: the
// requested image has been overwritten, or the status says what else went wrong.
std::optional<uint64_t> AcqTransUnitThirdGen::LockBufferAndWait(BufferNumber request, bool acceptAny,
                                                                Status& status)
{
    if (IsError(status))
        return std::nullopt;

    // The request must be recorded and the event reset before the command goes out. Otherwise a
    // quick confirmation would find no request, or its signal would be wiped out, and the wait
    // would run to its end.
    const uint32_t command = PrepareLockRequest(request, acceptAny);
    Interrupts().EnableSource(GetAcqUnitNumber(), IntEnable::LockedBuffer, status);
    fpga_->Write(UnitRegister(TransferControl::Offset), command, status);
    if (!IsError(status))
        lockedBufferEvent_.Wait(frameWaitMs_, status);
    Interrupts().DisableSource(GetAcqUnitNumber(), IntEnable::LockedBuffer, status);

    SyncLock lock(lock_);
    // Taking the request out under the lock makes CheckLockedBuffer() ignore a confirmation that
    // arrives from now on. It is still there to take, because only this line removes it.
    const LockRequest outcome = *std::exchange(lockRequest_, std::nullopt);
    // A good status with an empty result means that the slot held another image and has already
    // been released.
    if (!IsError(status))
        return outcome.result;

    // Nobody would release a lock that took effect after all, and the ring would stall at its slot.
    fpga_->WriteQuietly(UnitRegister(TransferControl::Offset), TransferControl::Release);
    // Whatever went wrong, a timeout or a failed write, the caller sees this one code.
    status = KRO_ERR_BUFFER_NOT_AVAILABLE;
    return std::nullopt;
}

// Returns the command that makes the hardware lock the slot.
uint32_t AcqTransUnitThirdGen::PrepareLockRequest(BufferNumber request, bool acceptAny)
{
    std::optional<uint64_t> wanted;
    // Symbolic requests have no number, so wanted stays empty and CheckLockedBuffer() accepts the
    // image it finds.
    if (!request.IsSymbolic())
        wanted = request.Widen(GetTransferCount());

    SyncLock lock(lock_);
    lockRequest_ = LockRequest{wanted, acceptAny, std::nullopt};
    lockedBufferEvent_.Reset();

    if (request == BufferNumber::Oldest())
        return TransferControl::LockOldest;
    if (request == BufferNumber::Latest())
        return TransferControl::LockNewest;
    // A definite number leads straight to its slot: with 5 slots, image 13 is in slot 3.
    return TransferControl::LockSlot | SlotOf(wanted.value_or(UINT64_MAX), bufferCount_);
}

void AcqTransUnitThirdGen::CheckLockedBuffer()
{
    // The confirmation can come after the extraction has given up.
    if (!lockRequest_)
        return;
    // These names refer into lockRequest_, so setting result is what hands the answer to the
    // waiting thread.
    auto& [wanted, acceptAny, result] = *lockRequest_;

    const uint32_t presented = fpga_->ReadQuietly(UnitRegister(PresentedImageCount::Offset));
    const uint64_t newest = BufferNumber::Wrap(presented - 1).Widen(GetTransferCount());
    // A slot index serves as well as an image number here, since both leave the same remainder
    // when divided by the slot count.
    const uint64_t inSameSlot = wanted ? *wanted : fpga_->ReadQuietly(UnitRegister(LockedIndex::Offset));
    // Steps back from the newest image to the latest one in the locked slot. With 5 slots, newest
    // 13 and wanted 7, the distance 6 leaves 1, so the slot holds 12 and image 7 has been
    // overwritten. Had 12 been wanted, the result would be 12 again.
    const uint64_t held = newest - SlotOf(newest - inSameSlot, bufferCount_);

    if (!wanted || acceptAny || held == *wanted)
        result = held;
    else
        fpga_->WriteQuietly(UnitRegister(TransferControl::Offset), TransferControl::Release);
    // Signalled after a mismatch too, so the waiting thread can try its fallback without sitting
    // out the timeout.
    lockedBufferEvent_.Set();
}

void AcqTransUnitThirdGen::ReleaseBuffer(BufferNumber, Status& status)
{
    // The stream lets go first, because once the slot is released the engine may write to the
    // buffer again.
    ReleaseStreamedImage(status);
    ReleaseSlot(status);
}

void AcqTransUnitThirdGen::ReleaseSlot(Status& status)
{
    // Clearing the flag in the same step makes a second release harmless: without an extraction no
    // command is sent.
    if (std::exchange(extracted_, false))
        fpga_->WriteRegardless(UnitRegister(TransferControl::Offset), TransferControl::Release, status);
}

// This call and the three below only refuse, and leave their output arguments untouched.
void AcqTransUnitThirdGen::ProtectOnboardBuffer(BufferNumber, BufferNumber&, uint32_t&, OverwriteMode,
                                                Status& status)
{
    SetError(status, KRO_ERR_NOT_SUPPORTED);
}

void AcqTransUnitThirdGen::TransferOnboardBuffer(BufferNumber, Status& status)
{
    SetError(status, KRO_ERR_NOT_SUPPORTED);
}

void AcqTransUnitThirdGen::UnprotectOnboardBuffer(BufferNumber, Status& status)
{
    SetError(status, KRO_ERR_NOT_SUPPORTED);
}

void AcqTransUnitThirdGen::RedirectTransfer(uint32_t, tMemBlockReferenceExPartitioned&, Status& status)
{
    SetError(status, KRO_ERR_NOT_SUPPORTED);
}

} // namespace zkvora
