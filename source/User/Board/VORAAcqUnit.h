#pragma once

#include "Shared/BufferNumber.h"
#include "Shared/Records/OverwriteMode.h"
#include "Shared/Records/VORADeviceHandle.h"
#include "Shared/Rect.h"
#include "Shared/Status.h"
#include "Shared/Timer.h"
#include "Shared/TriggerTypes.h"
#include "User/Attribute/AttributeMap.h"
#include "User/Board/ExecutionState.h"
#include "User/Board/ImageLayout.h"
#include "User/Buffer/BufferList.h"

#include <zkvora/signals.h>

#include <atomic>
#include <memory>
#include <string>

namespace zkvora {

class AcquisitionTrigger;
class AcquisitionTriggerList;
class CameraActionList;
class CameraAttributeList;
class ROI;
class StopRequest;
class StopTriggerRequest;
class TapDemystify;
class UserLUT;
class VORABoard;
struct AcquisitionData;
struct ConfigurationData;
struct ImageSpec;
struct TriggerSettings;

/// One acquisition unit of a board, the object behind every session: its attributes, triggers, region and
/// buffer list, and the state machine that takes them from Created to Running and back. Its board owns it,
/// and the board's access lock guards it; the waits give that lock up while they block. A step down is
/// announced before it is taken, and lets go of what it ends, such as the list's mark of an acquisition, once
/// it is taken; the calls that the announcement ended return to their callers only once the walk is over.
class VORAAcqUnit {
public:
    VORAAcqUnit(const VORAAcqUnit&) = delete;
    VORAAcqUnit& operator=(const VORAAcqUnit&) = delete;
    virtual ~VORAAcqUnit();

    // What the unit is and owns.

    VORABoard& GetBoard() const { return board_; }
    VORADeviceHandle GetDeviceHandle() const { return deviceHandle_; }
    uint32_t GetNumber() const { return number_; }
    uint32_t GetInterfaceId() const;

    /// Tells this open of the unit from every other. A later open of the same unit may have the same ids.
    uint64_t GetOpenNumber() const { return openNumber_; }

    TapDemystify& GetTapDemystify() const { return *tapDemystify_; }
    CameraAttributeList& GetCameraAttributes() const { return *cameraAttributes_; }
    CameraActionList& GetDefaultActions() const { return *defaultActions_; }

    /// These two exist from Preinitialized on.
    AcquisitionTriggerList& GetAcquisitionTriggers() const { return *acquisitionTriggers_; }
    ROI& GetROI() const { return *roi_; }
    bool HasAcquisitionTriggers() const { return acquisitionTriggers_ != nullptr; }

    /// Makes the destructor free the buffers that were allocated for this session.
    void MarkClosing() { closing_ = true; }

    // Execution states.

    ExecutionState GetExecutionState() const { return state_; }
    bool IsAcquiring() const { return zkvora::IsAcquiring(state_); }
    bool IsInTransition() const { return transitionDepth_ != 0; }

    /// Walks step by step to the target and returns the state on entry. A step upwards is not taken on an
    /// error status and changes nothing when it fails; steps downwards always complete.
    ExecutionState ChangeExecutionState(ExecutionState target, Status& status);

    /// Lets another thread finish its walk. A wait that a state change ends returns in the middle of one.
    void AwaitTransition();

    /// Steps a unit that has validated its list down to Initialized once the list has changed since, so that
    /// the change is seen before the next acquisition. Nothing happens in the middle of a walk. The caller
    /// holds the board; every export does this when it takes the board, and every climb before it starts.
    void CatchUpWithList();

    /// Heads every change of the configuration: refuses (false) while the unit acquires, and otherwise takes
    /// a unit that is above Initialized back there.
    bool PrepareConfigurationChange(Status& status);

    /// Whether another thread has given up the board in the middle of an operation on this unit.
    bool IsInUse() const { return parkedCalls_ != 0 || IsInTransition(); }

    /// The error that ended the last acquisition; Run clears it.
    void SetAcquisitionError(Status error) { acquisitionError_ = error; }

    // Attributes. An id that the unit lacks answers through the invalid attribute of the wanted type.

    AttributeMap& GetAttributeMap() { return attributes_; }
    const AttributeMap& GetAttributeMap() const { return attributes_; }

    /// Null only while the unit is Created.
    Attribute* GetAttribute(uint32_t id) const { return attributes_.Lookup(id); }

    template <typename T>
    T GetAttributeValue(uint32_t id, Status& status) const
    {
        return attributes_.GetValue<T>(id, status);
    }

    /// For attributes that a unit may lack: an error is dropped and the value is then zero.
    template <typename T>
    T GetOptionalAttributeValue(uint32_t id) const
    {
        Status dropped = 0;
        return GetAttributeValue<T>(id, dropped);
    }

    template <typename T>
    void SetAttributeValue(uint32_t id, const T& value, Status& status)
    {
        attributes_.SetValue<T>(id, value, status);
    }

    void GetAttributeKeys(AttributeKey* keys, uint32_t* count, Status& status, bool bool32AsU32) const;
    void CollectAttributeKeys(std::vector<AttributeKey>& keys, Status& status, bool bool32AsU32) const;
    void WriteAttributes(std::FILE* stream, Status& status) const { attributes_.Write(stream, status); }
    /// False when the text breaks off.
    bool ReadAttributes(std::FILE* stream, Status& status, AttributeId kept = 0)
    {
        return attributes_.Read(stream, status, kept);
    }

    // Configuration.

    /// Makes the list current and leaves the unit Initialized. With dispose, the unit disposes of the list
    /// when it lets go of it, which it does whenever it falls back to Initialized.
    void Configure(const BufferListRef& list, bool dispose, Status& status);
    const BufferListRef& GetBufferList() const { return bufferList_; }
    /// The unit's own record of its list, from its validation until it falls back to Initialized; null
    /// outside. Every operation of the unit's that reads the list reads this, never the list itself.
    const ValidatedListRef& GetValidatedList() const { return validated_; }
    bool OwnsBufferList() const { return disposeBufferList_; }

    /// Disowning the list lets a caller carry it across a fall to Initialized and configure it again.
    void SetOwnsBufferList(bool owns) { disposeBufferList_ = owns; }

    void SetTrigger(const TriggerSettings& trigger, Status& status);
    void RemoveTrigger(TriggerPinType type, uint32_t number, Status& status);
    void RemoveAllTriggers(Status& status);

    /// An unknown type keeps the present tap geometry.
    void SetTapDemystifyType(uint32_t type, Status& status);
    void SetDefaultActions(const CameraActionList& source, Status& status);
    /// Puts the list in place of the default actions, which it returns with their identifiers.
    std::unique_ptr<CameraActionList> ExchangeDefaultActions(std::unique_ptr<CameraActionList> actions);

    /// The buffer that onboard images are transferred to; the unit allocates one when none was set. The
    /// hardware keeps the one that its configuration was given, so another steps a configured unit down
    /// first; KRO_ERR_ACQUIRING while it acquires.
    uintptr_t GetOnboardBuffer() const { return onboardBuffer_; }
    void SetOnboardBuffer(uintptr_t address, Status& status);

    /// The bytes that a buffer needs for one image, the rows above it included. The region is fitted to the
    /// window first, so one that lies beyond it is refused as such, whatever its size.
    uint32_t CalcImageGeometry(Status& status);

    /// The layout that the attributes ask for now, whether or not the unit is configured. Reading stops at
    /// the first error.
    ImageLayout ReadImageLayout(Status& status) const;

    /// How many frames one pass through the onboard memory holds.
    uint32_t CalcAcquisitionWindow(uint64_t frameBytes, uint32_t count, bool loops, bool toSystemMemory,
                                   Status& status) const;
    uint32_t GetRAMSize(Status& status) const;
    virtual UserLUT* GetUserLUT(Status& status) const;

    // Progress of the acquisition. The plain forms count transferred buffers when acquiring to system memory
    // and acquired ones otherwise.

    virtual BufferNumber GetLastAcquiredBufferNum(Status& status);
    virtual BufferNumber GetLastTransferredBufferNum(Status& status);
    BufferNumber GetLastBufferNum(Status& status);
    uint32_t GetLastAcquiredBufferIndex(Status& status);
    uint32_t GetLastTransferredBufferIndex(Status& status);
    uint32_t GetLastBufferIndex(Status& status);

    /// The lines that a variable-height acquisition put into a buffer.
    uint32_t GetVHAHeight(uint32_t elementIndex, Status& status);
    uint32_t GetAcquisitionStopCount(Status& status);

    /// Copies the numbers of at most 128 lost buffers, oldest first, and returns how many.
    uint32_t GetLostFrames(BufferNumber* numbers, uint32_t capacity, Status& status);

    // Waits. Time-outs are in milliseconds, and for buffers they count per buffer still to come. With
    // failIfLost, a buffer that a finished acquisition will never deliver is an error at once.

    void WaitForBuffer(BufferNumber requested, uint32_t timeout, bool failIfLost, Status& status);
    void WaitForBufferAcquired(BufferNumber requested, uint32_t timeout, bool failIfLost, Status& status);
    void WaitForBufferTransferred(BufferNumber requested, uint32_t timeout, bool failIfLost, Status& status);
    void WaitForAcquisitionDone(KRO_SIGNAL_STATE mode, uint32_t timeout, Status& status);
    void WaitForRunning(KRO_SIGNAL_STATE mode, uint32_t timeout, Status& status);
    void WaitForFrameStart(uint32_t timeout, Status& status);
    void WaitForPrimaryEngineStopped(uint32_t timeout, Status& status);
    void WaitForAcquisitionEngineStopped(uint32_t timeout, Status& status);
    virtual void WaitForTriggerState(TriggerPinType type, uint32_t index, KRO_SIGNAL_STATE state,
                                     uint32_t timeout, Status& status);
    void NotifyAcquisitionEngineStopped();

    // Interrupts that the waits arm. The releases run on an error status too.

    bool EnableAICChangedInterrupt(BufferNumber wanted, Status& status);
    bool EnableTICChangedInterrupt(BufferNumber wanted, Status& status);
    void ReleaseAICChangedInterrupt(Status& status);
    void ReleaseTICChangedInterrupt(Status& status);
    virtual void EnableFrameStartInterrupt(Status& status) = 0;
    virtual void ReleaseFrameStartInterrupt(Status& status) = 0;

    // Getting at images. Each waits for the requested buffer, lets the overwrite mode decide when that buffer
    // is gone, and reports the number and list index of the buffer it took. A destination is plain memory or
    // an image of the image services; a row length of 0 stands for the unit's own.

    /// Returns the buffer's address; a running ring leaves that buffer alone until ReleaseBuffer.
    uintptr_t ExtractBuffer(BufferNumber& requested, BufferNumber& actual, uint32_t& elementIndex,
                            OverwriteMode mode, Status& status);
    void ReleaseBuffer(Status& status);

    /// Brings an image from onboard memory into the holding buffer.
    void TransferOnboardBuffer(BufferNumber& requested, BufferNumber& actual, uint32_t& elementIndex,
                               OverwriteMode mode, Status& status);

    /// Whether a copy starts the buffer offsets into its destination. An image that is cut to the area has no
    /// room for them.
    enum class BufferOffsets { Apply, Ignore };

    void CopyBufferArea(BufferNumber requested, const Rect& area, void* destination,
                        uint32_t destinationRowPixels, BufferNumber& actual, uint32_t& elementIndex,
                        OverwriteMode mode, Status& status, BufferOffsets offsets = BufferOffsets::Apply);
    void Grab(BufferNumber requested, void* destination, BufferNumber& actual, uint32_t& elementIndex,
              OverwriteMode mode, Status& status);

    /// These two copy the most recent image at a position of the ring.
    void CopyAreaByIndex(uint32_t bufferIndex, const Rect& area, void* destination,
                         uint32_t destinationRowPixels, Status& status);
    void CopyBufferByIndex(uint32_t bufferIndex, void* destination, Status& status);

    /// Copies an area of the configured unit's image whose first pixel is at source.
    void CopyToMerrowImage(void* destination, uint32_t destinationRowPixels, const void* source,
                           const Rect& area, Status& status, BufferOffsets offsets);

    // The camera's serial line. With suspendAccess, others may use the board during the transfer. A count
    // returns the bytes transferred, also after a failure.

    void SerialFlush(bool suspendAccess, Status& status);
    void SerialWrite(const uint8_t* buffer, uint32_t& count, uint32_t timeout, bool suspendAccess,
                     Status& status);
    void SerialRead(uint8_t* buffer, uint32_t& count, uint32_t timeout, bool useTerminator,
                    bool suspendAccess, Status& status);

    /// The report of the last serial camera action. It is stored on an error status too.
    const std::string& GetSerialText() const { return serialText_; }
    void SetSerialText(const char* text, Status& status);

protected:
    VORAAcqUnit(VORABoard& board, VORADeviceHandle deviceHandle, uint32_t number, Status& status);

    // The steps between states. A step upwards that fails undoes its own work.

    virtual void Preinitialize(Status& status);
    virtual void Initialize(Status& status);
    virtual void Validate(Status& status);
    virtual void ConfigureBoard(Status& status);
    virtual void ConfigureAcquisition(Status& status);
    virtual void Run(Status& status);
    virtual void Pause(Status& status);
    virtual void Resume(Status& status);
    virtual void Stop(Status& status);
    virtual void ResetAcquisition(Status& status);
    virtual void UnconfigureAcquisition(Status& status);
    virtual void UnconfigureBoard(Status& status);
    virtual void Unvalidate(Status& status);
    virtual void Uninitialize(Status& status);
    virtual void Unpreinitialize(Status& status);

    virtual std::unique_ptr<ROI> CreateROI(Status& status) = 0;
    virtual std::unique_ptr<AcquisitionTrigger> CreatePrototypeAcquisitionTrigger() = 0;
    virtual void GetAcquisitionData(AcquisitionData& data, Status& status);
    virtual void GetConfigurationData(ConfigurationData& data, Status& status);

    uint32_t GetU32(uint32_t id, Status& status) const;
    bool GetFlag(uint32_t id, Status& status) const;
    bool GetOptionalFlag(uint32_t id) const;

private:
    struct Transition;
    struct BufferEvent;

    static const Transition& ChooseTransition(ExecutionState state, ExecutionState target);
    bool TakeTransition(const Transition& transition, ExecutionState stateOnEntry, Status& status);
    /// The list's mark of an acquisition from it, taken on the way into Running and let go on the way out,
    /// once the engine has stopped.
    bool MarkAcquiring(const Transition& transition);
    void UnmarkAcquiring(ExecutionState next);

    bool PrepareTriggerChange(Status& status);
    void DropBufferList();
    void DestroySettings();
    void ObtainSerialToken(Status& status);
    void CheckOnboardBufferAddress(Status& status);
    void CheckReachable(uintptr_t address, uint32_t size, Status& status) const;

    void ConfigureCamera(Status& status);
    void UnconfigureCamera(Status& status);
    void ExplainCameraError(Status& status) const;
    void FillImageSpec(ImageSpec& image, Status& status);
    /// KRO_ERR_BUFFER_TOO_SMALL where an element of the list names a buffer of the driver's that the image,
    /// from its first pixel, does not fit.
    void RequireRoomForImages(Status& status) const;
    void ProvideOnboardBuffer(ImageSpec& image, Status& status);
    void ReleaseHardware(Status& status);
    /// Stops the engine, and notes whether it was left running.
    void StopEngine(Status& status);
    void ConfigureHardware(ImageSpec& image, Status& status);
    void UndoConfigureHardware();
    void CacheAcquisitionSettings(Status& status);
    void GetFieldSettings(AcquisitionData& data, Status& status);
    void StartWatchers(Status& status);

    bool RequireConfiguredAcquisition(Status& status) const;
    void ReportAcquisitionError(Status& status) const;
    BufferNumber ResolveBufferNumber(BufferNumber latest, BufferNumber requested, bool failIfLost,
                                     Status& status) const;
    void WaitForInterruptCondition(const BufferEvent& event, BufferNumber requested, uint32_t timeout,
                                   bool failIfLost, Status& status);

    /// On the record that the caller took before anything waited: KRO_ERR_BUFFER_NOT_AVAILABLE when the unit
    /// has validated its list again meanwhile, since the numbers then count another acquisition.
    uintptr_t ExtractImage(const ValidatedListRef& list, BufferNumber& requested, BufferNumber& actual,
                           uint32_t& elementIndex, OverwriteMode mode, Status& status);
    void CheckExtraction(BufferNumber requested, OverwriteMode mode, Status& status) const;
    void FinishOnboardTransfer(BufferNumber transfer, BufferNumber buffer, uint32_t timeout, Status& status);
    uint32_t ChooseRingPosition(const ValidatedList& list, BufferNumber& requested, BufferNumber& actual,
                                OverwriteMode mode, Status& status);
    /// The destination stays held through the result, until the transfer is done.
    [[nodiscard]] BufferManager::Hold RedirectTransferTo(void* destination, uint32_t destinationRowPixels,
                                                         const Rect& area, Status& status);
    Rect ClipToAcquiredLines(const Rect& area, uint32_t elementIndex, Status& status);
    Rect ClipToImage(const Rect& area) const;
    /// How a copy lays the image out in a destination with this row length (0 for the unit's).
    ImageLayout DestinationLayout(uint32_t destinationRowPixels, Status& status) const;
    /// The bytes of a destination that a copy of the area writes into.
    uint64_t CountDestinationBytes(const Rect& area, uint32_t destinationRowPixels, BufferOffsets offsets,
                                   Status& status) const;
    void CopyToLibraryImage(void* destination, const void* source, const Rect& area, Status& status);
    void CopyPixels(void* destination, uint32_t destinationRowPixels, const void* source, Rect area) const;

    bool RequireSerialPort(Status& status) const;
    template <typename Operation>
    void UseSerialPort(bool suspendAccess, Status& status, Operation operation);

    VORABoard& board_;
    const VORADeviceHandle deviceHandle_;
    const uint32_t number_;
    const uint64_t openNumber_;
    bool closing_ = false;
    AttributeMap attributes_;

    std::atomic<ExecutionState> state_ = ExecutionState::Created;
    uint32_t transitionDepth_ = 0; ///< Walks nest when a step sets an attribute.
    uint32_t transitionThread_ = 0;
    uint32_t parkedCalls_ = 0;
    Status acquisitionError_ = 0;

    std::unique_ptr<TapDemystify> tapDemystify_;
    std::unique_ptr<AcquisitionTriggerList> acquisitionTriggers_;
    std::unique_ptr<CameraAttributeList> cameraAttributes_;
    std::unique_ptr<CameraActionList> defaultActions_;
    std::unique_ptr<StopRequest> stopRequest_;
    std::unique_ptr<StopTriggerRequest> stopTriggerRequest_;
    std::unique_ptr<ROI> roi_;

    BufferListRef bufferList_;
    /// What the unit validated, which it reads in place of the list, and gave the engine.
    ValidatedListRef validated_;
    /// The list's count of changes when the unit last validated it.
    BufferList::Version listSeen_ = 0;
    /// Every buffer of the driver's that the record held when it was copied for the engine, from the board's
    /// configuration until the hardware is released, whatever becomes of the list or the record meanwhile.
    std::vector<BufferManager::Hold> engineHolds_;
    /// A stop left the engine running: the release keeps what the engine was given instead of letting go.
    bool engineLeftRunning_ = false;
    bool disposeBufferList_ = false;
    bool ownsOnboardBuffer_ = false; ///< the hold's buffer is the unit's own, which the release frees
    uintptr_t onboardBuffer_ = 0;
    BufferManager::Hold onboardHold_; ///< from the board's configuration until the hardware is released

    uint32_t serialConnectionId_ = 0;
    std::string serialText_;

    // Set by ConfigureBoard.
    TimerTimeout<tTimerTimebaseEfficient> configDelay_;
    bool acquireToSystemMemory_ = true;
    uint32_t frameWaitMsec_ = 0;
    ImageLayout layout_;
};

} // namespace zkvora
