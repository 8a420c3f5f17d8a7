#pragma once

#include "Shared/Records/ConfigurationInfo.h"
#include "Shared/TriggerTypes.h"
#include "User/Attribute/AttributeManager.h"

#include <optional>

/// The managers of the board attributes.
namespace zkvora::AttributeManagers {

template <AttributeValue T>
using BoardManager = OwnedManager<T, VORABoard>;

/// One word of the board's configuration record, which does not change while the board is open.
template <uint32_t ConfigurationInfo::*word>
class ConfigurationWord : public BoardManager<uint32_t> {
public:
    uint32_t Get(bool, Status&) const { return ConfigurationOf(Owner()).*word; }
};

using GetBoardType = ConfigurationWord<&ConfigurationInfo::boardId>;
using GetSerialNumber = ConfigurationWord<&ConfigurationInfo::serialNumber>;
using GetMaxClockFreq = ConfigurationWord<&ConfigurationInfo::maxPixelClockHz>;
using BoardRevision = ConfigurationWord<&ConfigurationInfo::boardRevision>;
using BoardBusType = ConfigurationWord<&ConfigurationInfo::busType>;
using MorvaleCCDType = ConfigurationWord<&ConfigurationInfo::sensorType>;

/// The name of the board's interface file, without its extension.
class InterfaceName : public BoardManager<String> {
public:
    String Get(bool live, Status& status) const;
};

/// The number of trigger lines of one kind.
class NumIOPins : public BoardManager<uint32_t> {
public:
    explicit NumIOPins(TriggerPinType type) : type_(type) {}

    uint32_t Get(bool live, Status& status) const;

private:
    TriggerPinType type_;
};

/// The present levels of the trigger lines of one kind.
class GetTriggerState : public BoardManager<uint32_t> {
public:
    explicit GetTriggerState(TriggerPinType type) : type_(type) {}

    uint32_t Get(bool live, Status& status) const;

private:
    TriggerPinType type_;
};

class NumAcqUnits : public BoardManager<uint32_t> {
public:
    explicit NumAcqUnits(uint32_t withoutDevice) : withoutDevice_(withoutDevice) {}

    uint32_t Get(bool live, Status& status) const;

private:
    uint32_t withoutDevice_;
};

/// One number of the board's place on the bus, asked for once when the board is opened.
class PCILocation : public Manager<uint32_t> {
public:
    enum Selector { Bus, Device, Function };

    explicit PCILocation(Selector selector) : selector_(selector) {}

    void Bind(VORABoard& board);
    uint32_t Get(bool, Status&) const { return numbers_[selector_]; }

private:
    Selector selector_;
    std::array<uint32_t, 3> numbers_{};
};

/// The sensor's bits per pixel, read once from the EEPROM when the board is opened.
class MorvaleDataWidth : public Manager<uint32_t> {
public:
    explicit MorvaleDataWidth(uint16_t unlessRead) : width_(unlessRead) {}

    void Bind(VORABoard& board);
    uint32_t Get(bool, Status&) const { return width_; }

private:
    uint16_t width_;
};

/// What this camera model is fitted with, as a mask of KRO_LIGHTING_CAP_ or KRO_IO_CAP_ bits.
class MorvaleCapabilities : public BoardManager<uint32_t> {
public:
    enum Selector { Lighting, ExtendedIO };

    explicit MorvaleCapabilities(Selector selector) : selector_(selector) {}

    uint32_t Get(bool live, Status& status) const;

private:
    Selector selector_;
    mutable std::optional<uint32_t> cached_;
};

class MorvaleTemperature : public Manager<double> {
public:
    double Get(bool live, Status& status) const;
};

/// One of the two result LEDs on the camera's housing.
class MorvaleLED : public Manager<Bool32> {
public:
    enum MorvaleLEDType { Pass, Fail };

    explicit MorvaleLED(MorvaleLEDType type) : type_(type) {}

    void Set(Bool32 value, bool apply, Status& status);
    Bool32 Get(bool live, Status& status) const;

private:
    MorvaleLEDType type_;
};

} // namespace zkvora::AttributeManagers
