/*
 * Describes the keys of interface files as constant tables: the current layout with a section per
 * port, the flat layout, and two lists that lead from flat key names to current ones. Other code
 * reaches them through the spans at the end; the arrays themselves stay local. Every flat
 * [INTERFACE_DATA] key is either dropped, moved to [PORT0] or, for InterfaceName, InterfaceTypeEx
 * and SerialNumber, found under the same section and name in both layouts. A key that is added or
 * renamed in one table therefore has to be checked against the others.
 */
#include "User/CameraFile/InterfaceFileKeys.h"

namespace zkvora {
namespace {

using enum InterfaceFileKey::Presence;
constexpr int32_t kEveryPort = InterfaceFileKey::kEveryPort;
constexpr AttributeType kU32 = AttributeType::U32;
constexpr AttributeType kBool32 = AttributeType::Bool32;
constexpr AttributeType kText = AttributeType::String;

// A port uses the rows for which BelongsTo holds: port 0 gets the 5 shared rows and 15 of its own,
// port 1 the 5 shared ones and 5 of its own. Channel0 to Channel3 and DefaultChannel stand in both
// port sections, so only section and name together identify a key. Key and attribute names differ
// in places, as with SlaveAcqMode and KRO_ATTR_LOCK_SELECT; the key name is the text in the file.
constexpr InterfaceFileKey kCurrentLayout[] = {
    {HeaderSection, "Type", Required, kEveryPort, kU32},
    {HeaderSection, "Version", Required, kEveryPort, kU32},
    {InterfaceSection, "InterfaceName", Required, kEveryPort, kText},
    {InterfaceSection, "InterfaceTypeEx", Required, kEveryPort, kU32, KRO_ATTR_INTERFACE_TYPE_EX},
    {InterfaceSection, "SerialNumber", Required, kEveryPort, kU32, KRO_ATTR_GETSERIAL},
    {AcqUnit0Section, "Channel0", Required, 0, kText, KRO_ATTR_CH0_CAMERA_FILE},
    {AcqUnit0Section, "Channel1", Required, 0, kText, KRO_ATTR_CH1_CAMERA_FILE},
    {AcqUnit0Section, "Channel2", Required, 0, kText, KRO_ATTR_CH2_CAMERA_FILE},
    {AcqUnit0Section, "Channel3", Required, 0, kText, KRO_ATTR_CH3_CAMERA_FILE},
    {AcqUnit0Section, "DefaultChannel", Required, 0, kU32, KRO_ATTR_CHANNEL},
    {AcqUnit0Section, "SlaveAcqMode", Setting, 0, kU32, KRO_ATTR_LOCK_SELECT},
    {AcqUnit0Section, "CSYNCLinePolarity", Setting, 0, kBool32, KRO_ATTR_CSYNC_HIGH_TRUE},
    {AcqUnit0Section, "LUT", Setting, 0, kU32, KRO_ATTR_LUT},
    {AcqUnit0Section, "BinaryThreshold", Setting, 0, kU32, KRO_ATTR_BIN_THRESHOLD_LOW},
    {AcqUnit0Section, "PCLKSelect", Setting, 0, kU32, KRO_ATTR_PCLK_SOURCE},
    {AcqUnit0Section, "FrameTimeOut", Setting, 0, kU32, KRO_ATTR_FRAMEWAIT_MSEC},
    {AcqUnit0Section, "Scale", Setting, 0, kU32, KRO_ATTR_HVSCALE},
    {AcqUnit0Section, "CSyncDirection", Setting, 0, kBool32, KRO_ATTR_INPUT_CSYNC},
    {AcqUnit0Section, "BinaryThresholdHigh", Setting, 0, kU32, KRO_ATTR_BIN_THRESHOLD_HIGH},
    {AcqUnit0Section, "FreeRunGenlock", Setting, 0, kBool32, KRO_ATTR_FREERUN_GENLOCK},
    {AcqUnit1Section, "Channel0", Required, 1, kText, KRO_ATTR_CH0_CAMERA_FILE},
    {AcqUnit1Section, "Channel1", Required, 1, kText, KRO_ATTR_CH1_CAMERA_FILE},
    {AcqUnit1Section, "Channel2", Required, 1, kText, KRO_ATTR_CH2_CAMERA_FILE},
    {AcqUnit1Section, "Channel3", Required, 1, kText, KRO_ATTR_CH3_CAMERA_FILE},
    {AcqUnit1Section, "DefaultChannel", Required, 1, kU32, KRO_ATTR_CHANNEL},
};

// The attribute is written out as 0 because defaultText comes after it in the aggregate.
// FlatNumber("PhaseLockCount", "4") thus gives a U32 setting of port 0 in [INTERFACE_DATA], with
// no attribute and the default text 4.
constexpr InterfaceFileKey FlatNumber(const char* name, const char* defaultText)
{
    return {InterfaceSection, name, Setting, 0, kU32, 0, defaultText};
}

constexpr InterfaceFileKey FlatText(const char* name, const char* defaultText)
{
    return {InterfaceSection, name, Setting, 0, kText, 0, defaultText};
}

// The two header rows are spelled out because the helpers put every key into [INTERFACE_DATA].
// Defaults are texts even for U32 keys.
constexpr InterfaceFileKey kFlatLayout[] = {
    {HeaderSection, "Type", Setting, 0, kU32, 0, "1"},
    {HeaderSection, "Version", Setting, 0, kU32, 0, "10"},
    FlatText("InterfaceName", ""),
    FlatNumber("InterfaceTypeEx", "1"),
    FlatText("Camera0", "rs170.zcd"),
    FlatText("Camera1", "rs170.zcd"),
    FlatText("Camera2", "rs170.zcd"),
    FlatText("Camera3", "rs170.zcd"),
    FlatNumber("SlaveAcqMode", "0"),
    FlatNumber("CSYNCLinePolarity", "0"),
    FlatNumber("HSYNCLinePolarity", "0"),
    FlatNumber("VSYNCLinePolarity", "0"),
    FlatNumber("PCLKLinePolarity", "1"),
    FlatNumber("HorzCounter", "2"),
    FlatNumber("CaptureStrobe", "0"),
    FlatNumber("ClockInputSelect", "0"),
    FlatNumber("ClockOutputDisable", "1"),
    FlatNumber("CSYNCOutputDisable", "0"),
    FlatNumber("VSYNCOutputDisable", "0"),
    FlatNumber("HSYNCOutputDisable", "0"),
    FlatNumber("ResetLockLoss", "1"),
    FlatNumber("PhaseCompInput", "1"),
    FlatNumber("PhaseLimit", "0"),
    FlatNumber("PhaseLockCount", "4"),
    FlatNumber("PixelClockMask", "0"),
    FlatNumber("LockOverride", "1"),
    FlatNumber("PixelClockSelect", "1"),
    FlatNumber("PhaseLockLineCount", "24"),
    FlatNumber("LUT", "0"),
    FlatNumber("BinaryThreshold", "128"),
    FlatNumber("CSYNCSignalSource", "4"),
    FlatNumber("SYNCSelect", "0"),
    FlatNumber("PCLKSelect", "0"),
    FlatNumber("CSYNCSelect", "0"),
    FlatNumber("SYNCDetectSelect", "0"),
    FlatNumber("SerialNumber", "0"),
    FlatNumber("FrameTimeOut", "120"),
    FlatNumber("Scale", "0"),
    FlatNumber("LumetraMode", "0"),
    FlatNumber("CSyncDirection", "1"),
    FlatNumber("BinaryThresholdHigh", "255"),
    FlatNumber("FreeRunGenlock", "0"),
    FlatNumber("DefaultChannel", "0"),
};

// No name here occurs in kMovedKeys or kCurrentLayout. A name in both lists would be marked for
// deletion and for moving at once.
constexpr const char* kDroppedKeys[] = {
    "HSYNCLinePolarity",  "VSYNCLinePolarity",  "PCLKLinePolarity",   "HorzCounter",
    "CaptureStrobe",      "ClockInputSelect",   "ClockOutputDisable", "CSYNCOutputDisable",
    "VSYNCOutputDisable", "HSYNCOutputDisable", "ResetLockLoss",      "PhaseCompInput",
    "PhaseLimit",         "PhaseLockCount",     "PixelClockMask",     "LockOverride",
    "PixelClockSelect",   "PhaseLockLineCount", "CSYNCSignalSource",  "SYNCSelect",
    "CSYNCSelect",        "SYNCDetectSelect",   "LumetraMode",
};

// Each target is a [PORT0] row of kCurrentLayout, and the 15 pairs cover all 15 of those rows.
// Only Camera0 to Camera3 change their names; for the others just the section changes, so they are
// listed although both names are equal.
constexpr MovedInterfaceFileKey kMovedKeys[] = {
    {"Camera0", "Channel0"},
    {"Camera1", "Channel1"},
    {"Camera2", "Channel2"},
    {"Camera3", "Channel3"},
    {"SlaveAcqMode", "SlaveAcqMode"},
    {"CSYNCLinePolarity", "CSYNCLinePolarity"},
    {"LUT", "LUT"},
    {"BinaryThreshold", "BinaryThreshold"},
    {"PCLKSelect", "PCLKSelect"},
    {"FrameTimeOut", "FrameTimeOut"},
    {"Scale", "Scale"},
    {"CSyncDirection", "CSyncDirection"},
    {"BinaryThresholdHigh", "BinaryThresholdHigh"},
    {"FreeRunGenlock", "FreeRunGenlock"},
    {"DefaultChannel", "DefaultChannel"},
};

} // namespace

// With constinit the spans are filled at compile time, so code that runs during static
// initialization can already read them. The extern declarations in the header give these const
// objects external linkage. A span only points at its array, which lives as long as the program.
constinit const std::span<const InterfaceFileKey> keysNon9533 = kCurrentLayout;
constinit const std::span<const InterfaceFileKey> keys9533 = kFlatLayout;
constinit const std::span<const char* const> keysToDelete = kDroppedKeys;
constinit const std::span<const MovedInterfaceFileKey> keysToMove = kMovedKeys;

} // namespace zkvora
