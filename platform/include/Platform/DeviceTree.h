#pragma once

#include <cstdint>
#include <vector>

/// Packs four characters into a big-endian word.
constexpr uint32_t fourCharacterCode(const char (&text)[5])
{
    uint32_t code = 0;
    for (int i = 0; i < 4; ++i)
        code = code << 8 | static_cast<unsigned char>(text[i]);
    return code;
}

enum class tDeviceProperty : uint32_t {
    BusAddress = 0,
    BusKind = 1, ///< 0 for PCI.
    PciDeviceId = 2,
    DriverInterface = 5,
    Chassis = 9,
    Slot = 10,
};

inline constexpr uint32_t kNoPropertyValue = 0xFFFFFFFF;

class iDevice {
public:
    virtual uint32_t getProperty(tDeviceProperty property, int32_t* status) = 0;
    virtual void setProperty(tDeviceProperty property, const uint32_t* value, int32_t* status) = 0;

protected:
    virtual ~iDevice() = default;
};

class iDeviceFilter {
public:
    enum class tSelector : uint32_t { DeviceClass = 0, Bus = 1 };

    virtual void addCriterion(tSelector selector, uint32_t code, int32_t* status) = 0;

protected:
    virtual ~iDeviceFilter() = default;
};

class iDevObserverDeviceInserted {
public:
    virtual void observeDevDeviceInserted(iDevice* device) = 0;

protected:
    ~iDevObserverDeviceInserted() = default;
};

/// The device's bus object stays usable until the notice returns.
class iDevObserverDeviceRemoved {
public:
    virtual void observeDevDeviceRemoved(iDevice* device) = 0;

protected:
    ~iDevObserverDeviceRemoved() = default;
};

/// The devices of the machine. Notices arrive one at a time, on the thread that found the change;
/// unregistering waits for a notice in progress. An observer's filter must outlive its registration.
class iDeviceTree {
public:
    /// Null when the machine has no device tree.
    static iDeviceTree* getDeviceTree() noexcept;

    /// Null when there is no memory.
    virtual iDeviceFilter* createFilter() = 0;
    virtual std::vector<iDevice*> enumerate(const iDeviceFilter* filter, int32_t* status) = 0;

    virtual void registerObserver(iDevObserverDeviceInserted* observer, const iDeviceFilter* filter,
                                  int32_t* status) = 0;
    virtual void registerObserver(iDevObserverDeviceRemoved* observer, const iDeviceFilter* filter,
                                  int32_t* status) = 0;
    virtual void unregisterObserver(iDevObserverDeviceInserted* observer) = 0;
    virtual void unregisterObserver(iDevObserverDeviceRemoved* observer) = 0;

    virtual void release(iDeviceFilter* filter) = 0;
    virtual void release(iDevice* device) = 0;

protected:
    virtual ~iDeviceTree() = default;
};
