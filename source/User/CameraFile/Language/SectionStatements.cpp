/*
 * Turns the parsed values of camera-file statements into attributes of the interface section that
 * the builder has open. Setters end in Store, which writes only when there is a section; range
 * checks and table lookups run before it, so a header-only parse still refuses bad values. A
 * refusal goes through ParseErrors::Fail, which throws, so code after a check can rely on it. Some
 * statements share attributes, so their order matters: taps with simultaneous lanes, and the two
 * that set the lock select.
 */
#include "User/CameraFile/Language/SectionStatements.h"

#include "Shared/Allocation.h"
#include "Shared/Text.h"
#include "User/CameraFile/Language/DocumentBuilder.h"
#include "User/CameraFile/Language/ParseErrors.h"
#include "User/TapDemystify/TapDemystify.h"
#include "User/TriggerDrive/SignalConversion.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace zkvora {

namespace {

// Indexed by trigger line, so the order of the ids must follow the line numbers.
constexpr uint32_t kTriggerLevelIds[] = {KRO_ATTR_TRIGGER0_DIFFERENTIAL, KRO_ATTR_TRIGGER1_DIFFERENTIAL,
                                         KRO_ATTR_TRIGGER2_DIFFERENTIAL, KRO_ATTR_TRIGGER3_DIFFERENTIAL};

constexpr SourceArguments kControlLineIds[] = {
    {KRO_ATTR_CAMERA_CTRL_0_SOURCE_TYPE, KRO_ATTR_CAMERA_CTRL_0_SOURCE_IDENTIFIER},
    {KRO_ATTR_CAMERA_CTRL_1_SOURCE_TYPE, KRO_ATTR_CAMERA_CTRL_1_SOURCE_IDENTIFIER},
    {KRO_ATTR_CAMERA_CTRL_2_SOURCE_TYPE, KRO_ATTR_CAMERA_CTRL_2_SOURCE_IDENTIFIER},
    {KRO_ATTR_CAMERA_CTRL_3_SOURCE_TYPE, KRO_ATTR_CAMERA_CTRL_3_SOURCE_IDENTIFIER},
};

const char* FewOrMany(const IntegerList& values, size_t wanted)
{
    return values.size() < wanted ? "few" : "many";
}

// Repeats the given pattern over all data lines, each repetition shifted to its own start. With a
// pattern length of n, line n + 1 becomes n + values[1].
MaxLinesVector ExtendLutTransform(const IntegerList& values)
{
    MaxLinesVector lines;
    for (uint32_t line = 0; line < lines.size(); ++line) {
        const uint32_t index = line % kLutTransformLength;
        // A value that is no line number falls back to the position itself, so that line maps to
        // itself.
        lines[line] = line - index + (values[index] < lines.size() ? values[index] : index);
    }
    return lines;
}

} // namespace

// Without a section the status stays 0 and nothing is written, so callers need no check of their
// own. A failed write becomes std::bad_alloc, which passes up unless the caller catches it.
template <typename T>
void SectionStatements::Store(uint32_t id, const T& value)
{
    Status status = 0;
    if (InterfaceInfo* section = builder_.CurrentInterface())
        section->SetAttributeValue(id, value, status);

    // Each id has one value type throughout the grammar, so only memory can be lacking.
    if (IsError(status))
        throw std::bad_alloc();
}

// Stores the code that the table pairs with the number, not the number itself. An unlisted number
// is refused before Store is reached.
void SectionStatements::StoreCode(uint32_t id, std::span<const NumberCode> codes, uint32_t number,
                                  const char* refusal)
{
    const auto entry = std::ranges::find(codes, number, &NumberCode::number);
    if (entry == codes.end())
        errors_.Fail("%s", refusal);
    Store(id, entry->code);
}

void SectionStatements::SetInteger(uint32_t id, uint32_t value)
{
    Store(id, value);
}

void SectionStatements::SetFlag(uint32_t id, uint32_t value)
{
    Store(id, Bool32::FromWord(value));
}

void SectionStatements::SetReal(uint32_t id, double value)
{
    Store(id, value);
}

void SectionStatements::SetText(uint32_t id, const std::string& value)
{
    Store(id, value);
}

void SectionStatements::SetScaling(uint32_t factor)
{
    SetInteger(KRO_ATTR_VSCALE, std::max(factor, 1u));
    SetInteger(KRO_ATTR_HSCALE, std::max(factor, 1u));
}

void SectionStatements::SetAcquisitionWindow(const IntegerList& values)
{
    if (values.size() != 4)
        errors_.Fail("Too %s elements to describe the acquisition window", FewOrMany(values, 4));
    Store(KRO_ATTR_ACQWINDOW_RECT,
          Rect::Of({.left = values[0], .top = values[1], .width = values[2], .height = values[3]}));
}

void SectionStatements::SetMaxImageSize(const IntegerList& values)
{
    if (values.size() != 2)
        errors_.Fail("The max image size should have two elements, not %zu", values.size());
    Store(KRO_ATTR_MAX_IMAGE_PRE_ASPECT_RATIO, Rect::Of({.width = values[0], .height = values[1]}));
}

void SectionStatements::SetLutTransform(const IntegerList& values)
{
    if (values.size() != kLutTransformLength)
        errors_.Fail("Too %s elements in the LUT transform", FewOrMany(values, kLutTransformLength));
    Status status = 0;
    // Store reports a lack of memory by throwing; catching it here lets the error carry a message
    // that names the LUT transform.
    CatchOutOfMemory(status, [&] { Store(KRO_ATTR_DATALINES, ExtendLutTransform(values)); });
    errors_.StopIfOutOfMemory(status, "Out of memory while creating LUT Transform");
}

// A single value serves as both thresholds, since front and back are then the same element: 50
// alone stores 50 and 50. The list must hold at least one value.
void SectionStatements::SetBinaryThreshold(const IntegerList& values)
{
    if (values.size() > 2)
        errors_.Fail("The binary threshold should have two elements, not %zu", values.size());
    SetInteger(KRO_ATTR_BIN_THRESHOLD_LOW, values.front());
    SetInteger(KRO_ATTR_BIN_THRESHOLD_HIGH, values.back());
}

void SectionStatements::SetBitMapping(uint32_t mapping)
{
    SetInteger(KRO_ATTR_BIT_MAPPING, mapping);
    std::printf("bit mapping %u \n", mapping);
}

void SectionStatements::SetDataFPGAControl(uint32_t bits)
{
    using namespace DataFPGAControl;
    const bool ignoreDval = (bits & kIgnoreDval) == kIgnoreDval;
    SetInteger(KRO_ATTR_CL_DATA_CONFIGURATION, bits & kDataConfiguration);
    SetFlag(KRO_ATTR_CL_IGNORE_DVAL, ignoreDval);
    // Once DVAL is ignored, both flags are forced to 0 whatever their bits say. Otherwise the
    // masked bits are stored unshifted, so a set flag can be a number other than 1.
    SetFlag(KRO_ATTR_CL_TIME_MULTIPLEX, ignoreDval ? 0 : bits & kTimeMultiplex);
    SetFlag(KRO_ATTR_CL_MEDIUM_CONFIGURATION, ignoreDval ? 0 : bits & kMediumConfiguration);
    SetFlag(KRO_ATTR_CL_DVAL_HIGH_TRUE_SECOND_GEN, (bits & kDvalLowTrue) == 0);
}

// Overwrites what an earlier CSyncSource stored. The external CSYNC code stores nothing, so the
// attribute stays open for SetCSyncSource or keeps what that has set.
void SectionStatements::SetSlaveAcqMode(uint32_t lockSelect)
{
    if (lockSelect != LockSelectCode::kExternalCSync)
        SetInteger(KRO_ATTR_LOCK_SELECT, lockSelect);
}

void SectionStatements::SetCSyncSource(uint32_t lockSelect)
{
    const InterfaceInfo* section = builder_.CurrentInterface();
    // Stores only into an unset attribute, so an earlier SlaveAcqMode, or an earlier CSyncSource,
    // stays.
    if (section && !section->HasAttribute(KRO_ATTR_LOCK_SELECT))
        SetInteger(KRO_ATTR_LOCK_SELECT, lockSelect);
}

void SectionStatements::SetVcoDivider(uint32_t divider)
{
    StoreCode(KRO_ATTR_PLL_VCO_DIVIDER, kVcoDividers, divider, "Invalid VCO divide value for the PLL data.");
}

void SectionStatements::SetSequential(uint32_t firstField)
{
    SetInteger(KRO_ATTR_START_FIELD, firstField == KRO_FIELD_EVEN ? KRO_FIELD_EVEN : KRO_FIELD_ODD);
    SetInteger(KRO_ATTR_ACQUIRE_FIELD, firstField);
}

// The position in the list is the tap number and the value its data lane: {2, 0} gives tap 0 lane
// 2 and tap 1 lane 0. AddTap finds these lanes later and keeps them.
void SectionStatements::SetSimultaneous(const IntegerList& lanes)
{
    if (!IsLegalNumSimultaneousTaps(lanes.size()))
        errors_.Fail("There should be two, four, or eight taps specified for simultaneous interlacing");
    for (uint32_t tap = 0; tap < lanes.size(); ++tap) {
        if (lanes[tap] >= kNumDataLanes)
            errors_.Fail("Simultaneous interlacing has invalid tap number.  Must be in the range 0 - %u",
                         kNumDataLanes - 1);
        SetInteger(TapDemystify::TapFirstDataLaneAttrKey(tap), lanes[tap]);
    }
    if (InterfaceInfo* section = builder_.CurrentInterface())
        section->simultaneousInterlacing = true;
}

void SectionStatements::SetBaudRate(uint32_t rate)
{
    StoreCode(KRO_ATTR_UART_BAUD, kBaudRates, rate, "Invalid baud rate for serial communication.");
}

void SectionStatements::SetDataBits(uint32_t count)
{
    StoreCode(KRO_ATTR_UART_DATA_BITS, kDataBits, count, "Invalid data bits for serial communication.");
}

// Stored as one less than the count: 1 stop bit as 0, 2 as 1.
void SectionStatements::SetStopBits(uint32_t count)
{
    SetInteger(KRO_ATTR_UART_STOP_BITS, count - 1);
}

void SectionStatements::SetSignal(uint32_t differentialId, uint32_t highTrueId, const SignalArguments& signal)
{
    SetFlag(differentialId, signal.differential);
    SetFlag(highTrueId, signal.high);
}

void SectionStatements::SetSyncOutput(const SignalArguments& signal)
{
    SetFlag(KRO_ATTR_ENABLE_SYNC_OUT, !signal.triState);
    SetFlag(KRO_ATTR_SYNC_OUT_DIFFERENTIAL, signal.differential);
}

void SectionStatements::SetPGOutput(const SignalArguments& signal)
{
    SetFlag(KRO_ATTR_CTRL_LINES_DIFFERENTIAL, signal.differential);
    // Written only when asked for, so a statement without tri-state leaves any earlier setting as
    // it is.
    if (signal.triState)
        SetFlag(KRO_ATTR_TRISTATE_CTRL_LINES, true);
}

void SectionStatements::SetTriggerLevel(uint32_t line, bool differential)
{
    SetFlag(kTriggerLevelIds[line], differential);
}

void SectionStatements::SetControlLineSource(uint32_t line, const SourceArguments& source)
{
    SetInteger(kControlLineIds[line].type, source.type);
    SetInteger(kControlLineIds[line].number, source.number);
}

// A tap needs a slot and a data lane, but the statement gives one number, so the position may
// supply the other. A position that names slot 3, with number 5, gives slot 3 and lane 5; one that
// names only lane 2, with number 1, gives slot 1 and lane 2; one that names neither takes the
// section's running count as slot and the number as lane.
void SectionStatements::AddTap(uint32_t number, const TapArguments& tap)
{
    InterfaceInfo* section = builder_.CurrentInterface();
    // Counts every tap statement of the section, also those whose slot comes from elsewhere.
    const uint32_t runningNumber = section ? static_cast<uint32_t>(++section->tapCounter) : 0;
    const std::optional<uint32_t> namedLane = IndexInFamilies(kFamiliesThatNameTheLane, tap.position);
    const uint32_t slot =
        IndexInFamilies(kFamiliesThatNameTheSlot, tap.position).value_or(namedLane ? number : runningNumber);
    const uint32_t lane = namedLane.value_or(number);
    if (slot >= kMaxTaps)
        errors_.Fail("Invalid tap number.  Must be in the range 0 - %u", kMaxTaps - 1);
    if (lane >= kNumDataLanes)
        errors_.Fail("Invalid datalane number.  Must be in the range 0 - %u", kNumDataLanes - 1);
    if (!section)
        return;

    section->tapSlots[slot] = tap.position;
    SetInteger(TapDemystify::TapDirAttrKey(slot), static_cast<uint32_t>(tap.start));

    // The lanes of an earlier "Simultaneous" win.
    const uint32_t laneId = TapDemystify::TapFirstDataLaneAttrKey(slot);
    if (section->FindAttributeValue<uint32_t>(laneId).value_or(kNoDataLane) == kNoDataLane)
        SetInteger(laneId, lane);
}

// An unknown source type is refused first; the long message is built only after the section has
// failed to take the trigger.
void SectionStatements::AddTrigger(const SourceArguments& source, bool activeHigh, TriggerAction action,
                                   double delay, TriggerDelayUnits units)
{
    Status status = 0;
    const TriggerPinType type = ToTriggerPinType(source.type, status);
    if (IsError(status))
        errors_.Fail("Illegal acquisition trigger type.  Found enum value %u.", source.type);

    const Polarity polarity = activeHigh ? Polarity::ActiveHigh : Polarity::ActiveLow;
    if (InterfaceInfo* section = builder_.CurrentInterface())
        section->AddAcquisitionTrigger({type, source.number, action, polarity, delay, units}, status);
    if (!IsError(status))
        return;

    // A section takes any trigger, so only memory can be lacking.
    const std::string message =
        Format("Acquisition trigger registration failed.  (%u, %u, %u, %u, %s, %u).", source.type,
               source.number, static_cast<uint32_t>(polarity), static_cast<uint32_t>(action),
               FormatFixed(delay).c_str(), static_cast<uint32_t>(units));
    errors_.StopIfOutOfMemory(status, message.c_str());
}

} // namespace zkvora
