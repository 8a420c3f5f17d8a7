#pragma once

#include "User/CameraFile/Description/InterfaceInfo.h"
#include "User/CameraFile/Description/SettingCodes.h"
#include "User/CameraFile/Language/ArgumentReader.h"

#include <span>

namespace zkvora {

class DocumentBuilder;
class ParseErrors;

struct TapArguments {
    TapPosition position;
    TapDirection start;
};

struct SignalArguments {
    bool differential;
    bool high;
    bool triState;
};

struct SourceArguments {
    /// A KRO_SIGNAL_TYPE.
    uint32_t type;
    uint32_t number;
};

/// What the statements of an interface section, or of an interface action, mean: each checks its values and
/// stores them as settings of the section being built. A header-only parse makes the same checks and stores
/// nothing. A bad value ends the parse. One parse owns it.
class SectionStatements {
public:
    SectionStatements(DocumentBuilder& builder, ParseErrors& errors) : builder_(builder), errors_(errors) {}

    void SetInteger(uint32_t id, uint32_t value);
    /// A number other than 0 or 1 is stored as it is.
    void SetFlag(uint32_t id, uint32_t value);
    void SetReal(uint32_t id, double value);
    void SetText(uint32_t id, const std::string& value);

    void SetScaling(uint32_t factor);
    void SetAcquisitionWindow(const IntegerList& values);
    void SetMaxImageSize(const IntegerList& values);
    void SetLutTransform(const IntegerList& values);
    void SetBinaryThreshold(const IntegerList& values);
    void SetBitMapping(uint32_t mapping);
    void SetDataFPGAControl(uint32_t bits);

    /// "SlaveAcqMode" wins over "CSyncSource" in either order, except that its CSYNC leaves the choice to it.
    void SetSlaveAcqMode(uint32_t lockSelect);
    void SetCSyncSource(uint32_t lockSelect);
    void SetVcoDivider(uint32_t divider);

    void SetSequential(uint32_t firstField);
    void SetSimultaneous(const IntegerList& lanes);

    void SetBaudRate(uint32_t rate);
    void SetDataBits(uint32_t count);
    void SetStopBits(uint32_t count);

    void SetSignal(uint32_t differentialId, uint32_t highTrueId, const SignalArguments& signal);
    void SetSyncOutput(const SignalArguments& signal);
    void SetPGOutput(const SignalArguments& signal);
    /// The scanner knows only the lines 0 to 3.
    void SetTriggerLevel(uint32_t line, bool differential);
    void SetControlLineSource(uint32_t line, const SourceArguments& source);

    void AddTap(uint32_t number, const TapArguments& tap);
    void AddTrigger(const SourceArguments& source, bool activeHigh, TriggerAction action, double delay,
                    TriggerDelayUnits units);

private:
    template <typename T>
    void Store(uint32_t id, const T& value);
    void StoreCode(uint32_t id, std::span<const NumberCode> codes, uint32_t number, const char* refusal);

    DocumentBuilder& builder_;
    ParseErrors& errors_;
};

} // namespace zkvora
