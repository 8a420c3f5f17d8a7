#pragma once

#include "Kernel/Chips/Chip.h"
#include "Kernel/Devices/DeviceTraits.h"
#include "Kernel/Units/FunctionalUnit.h"
#include "Shared/Status.h"
#include "Shared/TriggerTypes.h"

#include <concepts>
#include <memory>
#include <vector>

class iBus;
class iDevice;

namespace zkvora {

struct AcquisitionData;
struct ConfigurationData;
struct ConfigurationInfo;
struct ImageSpec;
struct TemperatureInfo;

// One acquisition device on the bus, with its chips, its units and its owner. The device table owns it and
// holds its entry lock around every kernel call that names it. The sets of chips and units never change after
// construction, so the interrupt passes look them up without a lock.
class VORADevice {
public:
    VORADevice(const VORADevice&) = delete;
    VORADevice& operator=(const VORADevice&) = delete;
    virtual ~VORADevice();

    virtual const char* GetBoardName() const = 0;
    virtual void GetConfigurationInfo(ConfigurationInfo& info, Status& status) = 0;
    virtual uint32_t GetTrigState(TriggerPinType type, Status& status) const = 0;
    virtual uint32_t GetRAMSize(uint32_t /*acqUnit*/, bool, Status&) { return 0; }
    virtual void GetTemperatureInfo(TemperatureInfo&, Status&) {}

    // `acqUnit` must be an acquisition unit that the device has; the kernel entries see to that.
    virtual bool IsVideoPresent(uint32_t acqUnit, Status& status) = 0;
    virtual void ConfigureBoard(uint32_t acqUnit, ImageSpec& image, AcquisitionData& acquisition,
                                ConfigurationData& configuration, Status& status) = 0;
    virtual void ConfigureAcquisition(uint32_t acqUnit, Status& status) = 0;
    virtual void Run(uint32_t acqUnit, bool checkVideo, Status& status) = 0;
    virtual void Stop(uint32_t acqUnit, Status& status) = 0;
    virtual void UnconfigureBoard(uint32_t acqUnit, Status& status) = 0;
    virtual void ResetAcquisition(uint32_t acqUnit, Status& status) = 0;
    virtual void UndriveAllTriggers(Status& status) = 0;
    virtual void NotifyOfDyingProcess(Status& status);

    iBus* GetBus() const { return bus_; }
    iDevice* GetPlatformDevice() const { return device_; }
    const DeviceTraits& GetTraits() const { return traits_; }
    uint32_t GetSerialNumber() const { return serialNumber_; }

    // Whether the bus set-up succeeded, so that every chip and unit of the class is there.
    bool IsComplete() const { return complete_; }

    // The look-ups give null for what the device lacks.
    Chip* GetChip(ChipCode code) const;
    Chip* GetChip(ChipCode code, Status& status) const;

    template <class T>
    T* GetChip() const
    {
        return static_cast<T*>(GetChip(T::chipCode));
    }

    // `T` may be a subclass when the caller knows that the device's unit is one.
    template <std::derived_from<GlobalFunctionalUnit> T>
    T* GetUnit() const
    {
        return static_cast<T*>(FindGlobalUnit(T::unitCode));
    }

    template <std::derived_from<AcqUnitFunctionalUnit> T>
    T* GetUnit(uint32_t acqUnit) const
    {
        return static_cast<T*>(FindAcqUnitUnit(T::unitCode, acqUnit));
    }

    // The way to the registers of a chip that a caller names by its code; null, with an error, if there is
    // none.
    ChipReaderWriter* GetRegisters(ChipCode code, Status& status) const;

    // Gives the device to the calling process and returns how often it has been given to one.
    uint32_t TakeOwnership(Status& status);
    void ReleaseOwnership(Status& status);

    // The last call before destruction: the device is going away. One that was working is stopped first.
    void Remove(bool wasWorking);

protected:
    explicit VORADevice(iDevice* device);

    // Opens the bus and builds everything on it. The constructor of the concrete class calls it.
    void InitializeBus(bool selectDi01, Status& status);
    // The same on a bus that is open already and outlives the device.
    void BuildOn(iBus& bus, Status& status);

    // These drop the object when the status holds an error, as it does after a failed construction.
    void AddChip(std::unique_ptr<Chip> chip, Status& status);
    void AddUnit(std::unique_ptr<GlobalFunctionalUnit> unit, Status& status);
    void AddUnit(std::unique_ptr<AcqUnitFunctionalUnit> unit, Status& status);

    virtual DeviceTraits InitializeInterface(iBus* bus, Status& status) = 0;
    virtual void CreateChips(Status& status) = 0;
    virtual void CreateUnits(Status& status) = 0;
    virtual uint32_t ReadSerialNumber(Status& status) = 0;
    virtual uint32_t GetMinDriverVersion(Status& status) = 0;

private:
    GlobalFunctionalUnit* FindGlobalUnit(uint32_t unitCode) const;
    AcqUnitFunctionalUnit* FindAcqUnitUnit(uint32_t unitCode, uint32_t acqUnit) const;
    void ReleaseHardware();
    void DetachInterrupts();

    std::vector<std::unique_ptr<Chip>> chips_;
    std::vector<std::unique_ptr<GlobalFunctionalUnit>> globalUnits_;
    std::vector<std::unique_ptr<AcqUnitFunctionalUnit>> acqUnitUnits_;
    iDevice* const device_;
    iBus* ownedBus_ = nullptr;
    iBus* bus_ = nullptr;
    DeviceTraits traits_;
    uint32_t serialNumber_ = 0;
    bool complete_ = false;

    // The table lock guards these while the device is listed as working.
    bool dying_ = false;
    uint32_t owner_ = 0; // a process id; 0 while the device is free
    uint32_t grantCount_ = 0;
};

} // namespace zkvora
