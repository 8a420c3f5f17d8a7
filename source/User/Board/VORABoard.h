#pragma once

#include "Shared/Records/ConfigurationInfo.h"
#include "Shared/Records/VORADeviceHandle.h"
#include "Shared/Status.h"
#include "Shared/TriggerTypes.h"
#include "User/Attribute/AttributeMap.h"
#include "User/Board/AccessManager.h"
#include "User/Board/BoardRef.h"
#include "User/Board/PublicId.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zkvora {

class EncoderCounter;
class EncoderManager;
class PulseImp;
class TriggerDrive;
class TriggerDriveList;
class UserModeInterruptHandler;
struct DriveSettings;
struct PulseConfig;

/// One opened interface: a device (or none, for a board made from an interface type alone), the acquisition
/// units opened on it, its attributes and the services that its units share. The registry of open boards owns
/// it, and callers reach it only through a BoardRef, which holds the board's access lock. That lock guards
/// the board and its units; it is always taken first, and no other lock may be held while waiting for it.
class VORABoard {
public:
    using Match = std::function<bool(const VORABoard&)>;
    using Creator = std::function<std::unique_ptr<VORABoard>(Status&)>;

    VORABoard(const VORABoard&) = delete;
    VORABoard& operator=(const VORABoard&) = delete;
    virtual ~VORABoard();

    // Opening. Each call finds, revives or creates a board and opens one of its units, Preinitialized. On any
    // failure the reference is empty and a board made for the call is gone again; one that it found and left
    // without units is retired, so no board without units stays live. A board is found only while the kernel
    // half knows its device by the board's handle: once the kernel has started afresh, the boards made before
    // stay with their sessions, whose calls fail, and an open makes a new board for the new device, so the
    // camera always opens.

    static BoardRef Open(uint32_t unitNumber, const Match& match, const Creator& creator, Status& status);
    static BoardRef OpenBySerialNumber(uint32_t serialNumber, uint32_t unitNumber, Status& status);
    static BoardRef OpenByIndex(uint32_t index, uint32_t unitNumber, Status& status);
    static BoardRef OpenByInterfaceName(const char* name, uint32_t unitNumber, Status& status);

    /// Always makes a new board, which has no device.
    static BoardRef OpenByInterfaceType(uint32_t interfaceType, uint32_t unitNumber, Status& status);

    /// With a null array, tells only how many types there are.
    static void GetSupportedInterfaceTypes(uint32_t* types, uint32_t* count, Status& status);

    // The registry of open boards. Any thread.

    /// Holds the board of an interface or session id; empty when the id names no open unit, or where the
    /// calling thread has bound the id to another open of it (BoundOpen).
    static BoardRef LookupAndAcquire(uint32_t id);
    /// The same for a call that is to use the unit, which first catches up with a change of its list, as
    /// every such holder of a unit's board does (VORAAcqUnit::CatchUpWithList). The caller holds no other
    /// board, since the catch-up may step the unit down.
    static BoardRef LookupAndCatchUp(uint32_t id);
    /// The open that the id names now, for a request to bind itself to; BoundOpen::kNoOpen when none.
    static uint64_t OpenNumberOf(uint32_t id);

    static uint32_t GetNumOpenBoards();

    /// Dumps the access lock of the id's board without waiting for it; false when there is no such board.
    static bool DebugDumpAccessManager(uint32_t id);

    static void CloseAllBoards();

    /// One more hold, re-entrant for the holding thread. BoardRef pairs these two.
    void AcquireBoard();

    /// The board may be deleted by the time this returns.
    void ReleaseBoard();

    /// Lets every thread that is waiting for the board have its turn.
    void YieldAccess();

    // Closing; these do their whole work on an error status too. A closed unit is deleted at the board's last
    // release or next open, and with freeResources its buffers are freed then.

    void CloseAcqUnit(uint32_t unitNumber, bool freeResources, Status& status);
    void CloseBoard(Status& status);

    // Sessions.

    uint32_t MakeSessionId(uint32_t unitNumber, Status& status);
    void CloseSession() { --sessionCount_; }
    bool IsSessionIdOf(uint32_t id) const;

    // What the board is and owns.

    const PublicId& GetPublicId() const { return publicId_; }
    VORADeviceHandle GetDeviceHandle() const { return deviceHandle_; }
    bool HasDevice() const { return deviceHandle_ != Globals::SpecialNonExistantDeviceId; }
    /// Whether the board's device is still the one that the kernel half knows by its serial number. A kernel
    /// that started afresh knows its devices by new handles, so a board made before can serve no open.
    bool HasCurrentDevice() const;
    const ConfigurationInfo& GetConfigurationInfo() const { return configurationInfo_; }
    uint32_t GetNumAcqUnits() const { return configurationInfo_.acqUnitCount; }
    const std::string& GetAssociatedInterfaceFilename() const { return associatedInterfaceFilename_; }
    void SetAssociatedInterfaceFilename(std::string name);
    /// The camera file where a unit's settings belong, whatever name opened it; a board without a device has
    /// the default one. An interface file named `passedOver` counts as one that names none. Throws bad_alloc.
    std::string GetOwnCameraFile(uint32_t unitNumber, std::string_view passedOver = {}) const;

    AccessManager& GetAccessManager() { return accessManager_; }
    UserModeInterruptHandler& GetInterruptHandler() const { return *userModeInterruptHandler_; }
    TriggerDriveList& GetTriggerDriveList() const { return *triggerDriveList_; }
    EncoderManager& GetEncoderManager() const { return *encoderManager_; }

    /// Closed units do not count.
    bool HasAcqUnit(uint32_t unitNumber) const { return FindAcqUnit(unitNumber) != nullptr; }
    VORAAcqUnit* FindAcqUnit(uint32_t unitNumber) const;
    /// Whether the id's unit is open, and is the open that the calling thread may have bound the id to.
    bool HasOpenOf(uint32_t id) const;

    /// The unit must be open.
    VORAAcqUnit& GetAcqUnit(uint32_t unitNumber) const { return *FindAcqUnit(unitNumber); }

    // Attributes.

    AttributeMap& GetAttributeMap() { return attributeMap_; }
    const AttributeMap& GetAttributeMap() const { return attributeMap_; }

    template <typename T>
    T GetAttributeValue(uint32_t id, Status& status) const
    {
        return attributeMap_.GetValue<T>(id, status);
    }

    void WriteAttributes(std::FILE* stream, Status& status) const { attributeMap_.Write(stream, status); }
    /// False when the text breaks off.
    bool ReadAttributes(std::FILE* stream, Status& status) { return attributeMap_.Read(stream, status); }

    /// The column of the default attribute tables that holds this class's prototypes.
    virtual AttributeColumn GetDefaultAttributeEntry() const = 0;

    // Memory above 4 GiB.

    /// Whether the device can write that range of physical memory.
    bool CanReach(uintptr_t address, uint32_t size) const;
    /// Whether the platform can address such memory and the device cannot.
    bool NeedsLowMemory() const;
    bool Is32BitPhysMemLimitEnforced() const { return enforce32BitPhysMemLimit_; }

    /// The limit is enforced only where the platform has such memory and the device cannot reach it.
    void Set32BitPhysMemLimitEnforcement(bool enable);

    // Trigger lines, pulses and clocks.

    virtual uint32_t GetNumIOPins(TriggerPinType type) const;
    bool IsPinIndexValid(TriggerPinType type, uint32_t index) const { return index < GetNumIOPins(type); }

    void RequirePin(TriggerPinType type, uint32_t index, Status& status) const;

    /// The levels of all lines of a type, line n in bit n.
    uint32_t GetTriggerState(TriggerPinType type, Status& status) const;

    void DriveTrigger(const DriveSettings& settings, Status& status);
    void UndriveTrigger(TriggerPinType type, uint32_t number);
    void RemoveAcqUnitDrives(uint32_t unitNumber);

    virtual void EnableTrigChangedInterrupt(TriggerPinType type, uint32_t index, Status& status) = 0;
    virtual void ReleaseTrigChangedInterrupt(TriggerPinType type, uint32_t index, Status& status) = 0;
    virtual std::unique_ptr<PulseImp> CreatePulseImp(const PulseConfig& config, uint32_t unitNumber,
                                                     Status& status);
    /// Refuses what CreatePulseImp refuses of the request itself, and starts nothing.
    virtual void CheckPulse(const PulseConfig& config, uint32_t unitNumber, Status& status) const;
    virtual void GenerateClock(double frequency, Status& status);
    virtual bool AreEncoderPhasePinsPresent() const { return false; }
    virtual bool SupportsFPGAClassNumber(uint32_t classNumber) const = 0;

protected:
    VORABoard(VORADeviceHandle deviceHandle, const ConfigurationInfo& configurationInfo, Status& status);

    /// The part of construction that needs the derived class.
    virtual void FinishConstruction(Status& status);

    virtual std::unique_ptr<TriggerDrive> CreatePrototypeTriggerDrive() = 0;

    /// Null when the board has no encoder.
    virtual std::unique_ptr<EncoderCounter> CreateEncoderCounter(Status& status);
    virtual std::unique_ptr<VORAAcqUnit> CreateAcqUnit(uint32_t unitNumber, Status& status) = 0;

private:
    friend class BoardRegistry;

    static std::unique_ptr<VORABoard> CreateBySerialNumber(uint32_t serialNumber, Status& status);
    static std::unique_ptr<VORABoard> CreateByInterfaceType(uint32_t interfaceType, Status& status);
    static std::unique_ptr<VORABoard> CreateForDevice(VORADeviceHandle device, const ConfigurationInfo& info,
                                                      Status& status);

    void OpenAcqUnit(uint32_t unitNumber, Status& status);
    void DeleteClosedUnits();
    void DropUse();
    void CreateEncoderManager(Status& status);

    std::vector<std::unique_ptr<VORAAcqUnit>> units_;
    std::vector<std::unique_ptr<VORAAcqUnit>> closedUnits_;
    std::atomic<uint32_t> sessionCount_ = 0;
    /// The uses, with the two flags below in the same word, so that a use can end without a lock only while
    /// it sees neither: a flag set between its look and its end makes the end fail and look again.
    std::atomic<uint32_t> useWord_ = 0;
    static constexpr uint32_t kDead = 0x80000000;            ///< Changed under the registry's lock.
    static constexpr uint32_t kTeardownPending = 0x40000000; ///< Closed units wait for the last use.
    static constexpr uint32_t kUses = kTeardownPending - 1;
    uint32_t opensInProgress_ = 0; ///< Guarded by the registry's lock.
    const PublicId publicId_;
    AccessManager accessManager_;
    const VORADeviceHandle deviceHandle_;
    const ConfigurationInfo configurationInfo_;
    std::unique_ptr<UserModeInterruptHandler> userModeInterruptHandler_;
    std::string associatedInterfaceFilename_; ///< Written under the registry's lock too.
    std::unique_ptr<TriggerDriveList> triggerDriveList_;
    std::unique_ptr<EncoderManager> encoderManager_;
    AttributeMap attributeMap_;
    bool enforce32BitPhysMemLimit_ = false;
};

} // namespace zkvora
