/*
 * Stores a start state, an idle state and a waveform of expression lists for each line, and turns
 * them and the options into attribute values of the unit. Initialize applies the options first and
 * then the lines in ascending order, stopping at the first error; Preinitialize beforehand makes
 * it write the once-only options again. Print walks the same state to produce the block of a
 * camera file. Line numbers from callers pass through CheckLine before they index an array.
 */
#include "User/CameraAttributes/CameraActionPG.h"

#include "Shared/Text.h"
#include "User/Attribute/AttributeMap.h"
#include "User/Attribute/AttributeOwners.h"
#include "User/CameraAttributes/TicketContainers.h"
#include "User/CameraFile/CameraFileWriter.h"

namespace zkvora {
namespace {

// The attributes that ApplyLine writes for one line.
struct LineAttributes {
    AttributeId idleState;
    AttributeId waveform;
    AttributeId initialState;
};

// The position is the line number, so the order matters. A missing entry would compile and leave
// zero identifiers for its line.
constexpr LineAttributes kLineAttributes[CameraActionPG::kNumLines] = {
    {KRO_ATTR_PG_LINE0_IDLE_STATE, KRO_ATTR_PG_LINE0_WAVEFORM, KRO_ATTR_PG_LINE0_INITIAL_STATE},
    {KRO_ATTR_PG_LINE1_IDLE_STATE, KRO_ATTR_PG_LINE1_WAVEFORM, KRO_ATTR_PG_LINE1_INITIAL_STATE},
    {KRO_ATTR_PG_LINE2_IDLE_STATE, KRO_ATTR_PG_LINE2_WAVEFORM, KRO_ATTR_PG_LINE2_INITIAL_STATE},
    {KRO_ATTR_PG_LINE3_IDLE_STATE, KRO_ATTR_PG_LINE3_WAVEFORM, KRO_ATTR_PG_LINE3_INITIAL_STATE},
    {KRO_ATTR_PG_LINE4_IDLE_STATE, KRO_ATTR_PG_LINE4_WAVEFORM, KRO_ATTR_PG_LINE4_INITIAL_STATE},
    {KRO_ATTR_PG_LINE5_IDLE_STATE, KRO_ATTR_PG_LINE5_WAVEFORM, KRO_ATTR_PG_LINE5_INITIAL_STATE},
    {KRO_ATTR_PG_LINE6_IDLE_STATE, KRO_ATTR_PG_LINE6_WAVEFORM, KRO_ATTR_PG_LINE6_INITIAL_STATE},
    {KRO_ATTR_PG_LINE7_IDLE_STATE, KRO_ATTR_PG_LINE7_WAVEFORM, KRO_ATTR_PG_LINE7_INITIAL_STATE},
};

/// A clock source as the attribute numbers it, and as a camera file does.
struct ClockSource {
    uint32_t source;
    uint32_t code;
};

// Searched by either column, and the first match wins, so both columns must stay free of
// duplicates.
constexpr ClockSource kClockSources[] = {{1, 0x18}, {2, 0x78}, {3, 0x48}};

// The member pointer picks the column to search: code 0x78 finds the entry with source 2, and
// source 2 finds the same entry for printing.
const ClockSource* FindClockSource(uint32_t ClockSource::*field, uint32_t value)
{
    const ClockSource* found = std::ranges::find(kClockSources, value, field);
    return found == std::end(kClockSources) ? nullptr : found;
}

// The result depends on the number alone, not on an error already in the status: 7 passes, 8 sets
// the error and fails.
bool CheckLine(uint32_t line, Status& status)
{
    if (line >= CameraActionPG::kNumLines)
        SetError(status, KRO_ERR_INVALID_PG_LINE);
    return line < CameraActionPG::kNumLines;
}

// Any value other than high and low reads as "TriState".
const char* StateText(uint32_t state)
{
    if (state == CameraActionPG::kStateHigh)
        return "High";
    return state == CameraActionPG::kStateLow ? "Low" : "TriState";
}

// An unset option leaves its attribute untouched, and an earlier error stops the write. `Value`
// comes first so that a caller can name the attribute's type, as for Bool32, and still have `T`
// deduced.
template <typename Value = uint32_t, typename T>
void ApplyOption(VORAAcqUnit& unit, AttributeId id, const ActionOption<T>& option, Status& status)
{
    if (option.isSet && !IsError(status))
        AttributesOf(unit).SetValue(id, Value(option.value), status);
}

} // namespace

CameraActionPG::CameraActionPG(VORAAcqUnit* unit, Status& status) : CameraAction(unit), lock_(status) {}

CameraActionPG::CameraActionPG(VORAAcqUnit* unit, const CameraActionPG& other, Status& status)
    : CameraAction(unit), options(other.options), lock_(status)
{
    // The options of a line are copied with their flags, but the expression lists have a single
    // owner and must be cloned for the new unit.
    std::ranges::transform(other.lines_, lines_.begin(), [&](const Line& line) {
        return Line{line.start, line.idle, Tickets::CloneAll(line.waveform, unit, status)};
    });
}

std::unique_ptr<CameraAction> CameraActionPG::Clone(VORAAcqUnit* unit, Status& status) const
{
    return Tickets::Make<CameraActionPG>(status, unit, *this, status);
}

bool CameraActionPG::IsClockCode(uint32_t code)
{
    return FindClockSource(&ClockSource::code, code) != nullptr;
}

// An unknown code leaves the source as it was.
bool CameraActionPG::SetSourceFromClockCode(uint32_t code)
{
    const ClockSource* clock = FindClockSource(&ClockSource::code, code);
    if (clock)
        options.source.Set(clock->source);
    return clock != nullptr;
}

// A refused line gives the same value as a line whose start was never touched, so only the status
// tells them apart.
uint32_t CameraActionPG::GetInitialState(uint32_t line, Status& status) const
{
    return CheckLine(line, status) ? lines_[line].start.value : kStateLow;
}

uint32_t CameraActionPG::GetIdleState(uint32_t line, Status& status) const
{
    return CheckLine(line, status) ? lines_[line].idle.value : kStateTriState;
}

void CameraActionPG::SetInitialState(uint32_t line, uint32_t state, Status& status)
{
    if (CheckLine(line, status))
        lines_[line].start.Set(state);
}

void CameraActionPG::SetIdleState(uint32_t line, uint32_t state, Status& status)
{
    if (CheckLine(line, status))
        lines_[line].idle.Set(state);
}

void CameraActionPG::GetCtrlLinesInAction(uint32_t& count, uint32_t* lines) const
{
    uint32_t found = 0;
    for (uint32_t line = 0; line < kNumLines; ++line) {
        if (!lines_[line].start.isSet)
            continue;
        if (lines)
            lines[found] = line;
        ++found;
    }
    if (!lines)
        count = found;
}

uint32_t CameraActionPG::CreateExpression(uint32_t line, Status& status)
{
    if (!CheckLine(line, status))
        return 0;
    const SyncLock guard(lock_);
    return Tickets::Append(lines_[line].waveform, Tickets::Make<PGExpressionList>(status, GetUnit(), status),
                           status);
}

// The action keeps ownership; the pointer is good only until the line's waveform is deleted.
PGExpressionList* CameraActionPG::FindExpressionList(uint32_t line, uint32_t id, Status& status) const
{
    const SyncLock guard(lock_);
    return CheckLine(line, status) ? Tickets::Find(lines_[line].waveform, id) : nullptr;
}

// The count is written with or without `ids`, which needs room for that many entries. A refused
// line leaves both untouched.
void CameraActionPG::GetExpressionIds(uint32_t line, uint32_t& count, uint32_t* ids, Status& status) const
{
    if (!CheckLine(line, status))
        return;
    count = static_cast<uint32_t>(lines_[line].waveform.size());
    if (ids)
        Tickets::CopyIds(lines_[line].waveform, ids);
}

// A fresh Line brings back the low start and the tri-state idle, both unset. Unlike the two
// setters, this does nothing when the status already holds an error.
void CameraActionPG::DeleteExpressions(uint32_t line, Status& status)
{
    if (!IsError(status) && CheckLine(line, status))
        lines_[line] = Line{};
}

void CameraActionPG::Preinitialize(Status&)
{
    appliedOnce_ = false;
}

void CameraActionPG::Initialize(Status& status)
{
    if (IsError(status))
        return;
    ApplyOptions(status);
    for (uint32_t line = 0; line < kNumLines && !IsError(status); ++line)
        ApplyLine(line, status);
}

// A second Initialize without a Preinitialize in between starts at the source and skips the three
// options above it.
void CameraActionPG::ApplyOptions(Status& status)
{
    VORAAcqUnit& unit = *GetUnit();
    if (!appliedOnce_) {
        ApplyOption(unit, KRO_ATTR_PG_MODE, options.mode, status);
        ApplyOption(unit, KRO_ATTR_PG_GATE, options.gate, status);
        ApplyOption(unit, KRO_ATTR_PG_GATE_POLARITY, options.gatePolarity, status);
        appliedOnce_ = true;
    }
    ApplyOption(unit, KRO_ATTR_PG_SOURCE, options.source, status);
    ApplyOption<Bool32>(unit, KRO_ATTR_CAPTURE_FOLLOWS_PG, options.captureFollowsPG, status);
    ApplyOption(unit, KRO_ATTR_VENABLE_GATING_MODE, options.gatingMode, status);
    ApplyOption(unit, KRO_ATTR_PG_MIN_WAVEFORM_TICKS, options.minWaveformTicks, status);
}

void CameraActionPG::ApplyLine(uint32_t number, Status& status)
{
    VORAAcqUnit& unit = *GetUnit();
    const LineAttributes& attributes = kLineAttributes[number];
    const Line& line = lines_[number];
    ApplyOption(unit, attributes.idleState, line.idle, status);
    // The idle state applies even to a line without a start state; the waveform and initial state
    // do not.
    if (!line.start.isSet)
        return;

    const SyncLock guard(lock_);
    PGWaveformVector ticks{};
    // Must come before the transform, which writes into the fixed-size vector without checking its
    // end.
    if (line.waveform.size() > ticks.size())
        return SetError(status, KRO_ERR_TOO_MANY_TRANSITIONS);
    // Each list fills one entry in order, so three lists fill entries 0 to 2 and the rest keep
    // their initial value. The lists are all visited even if one fails, hence the single check
    // afterwards.
    std::ranges::transform(line.waveform, ticks.begin(),
                           [&](const auto& list) { return list->Evaluate(status); });
    if (!IsError(status))
        AttributesOf(unit).SetValue(attributes.waveform, ticks, status);
    ApplyOption(unit, attributes.initialState, line.start, status);
}

void CameraActionPG::Print(CameraFileWriter& out) const
{
    out.Open("Action (PG)");
    for (uint32_t line = 0; line < kNumLines; ++line)
        PrintLine(out, line);
    PrintOptions(out);
    out.Close();
}

// A line with no state set and no waveform gets no block at all.
void CameraActionPG::PrintLine(CameraFileWriter& out, uint32_t number) const
{
    const Line& line = lines_[number];
    if (!line.start.isSet && !line.idle.isSet && line.waveform.empty())
        return;
    out.Open("Line (" + std::to_string(number) + ")");
    out.Statement("Start", StateText(line.start.value));
    if (line.idle.isSet)
        out.Statement("Idle", StateText(line.idle.value));
    std::string waveform;
    // The separator is left out while the text is still empty: "a" and "b" become "a, b".
    for (const auto& list : line.waveform)
        waveform += (waveform.empty() ? "" : ", ") + list->Print();
    if (!waveform.empty())
        out.Line(waveform);
    out.Close();
}

void CameraActionPG::PrintOptions(CameraFileWriter& out) const
{
    // The parser refuses a source that has no code.
    const ClockSource* clock = FindClockSource(&ClockSource::source, options.source.value);
    // The lookup above also runs on an unset source, so the flag has to be tested as well.
    if (options.source.isSet && clock)
        out.Statement("Clock", Format("0x%02X", clock->code));
    if (options.gatingMode.isSet)
        out.Statement("PulseMode", Format("0x%02X", options.gatingMode.value));
    // Printed as a signed number: 0xFFFFFFFF appears as "Fixed, -1".
    if (options.minWaveformTicks.isSet)
        out.Statement("RepeatSource",
                      Format("Fixed, %d", static_cast<int32_t>(options.minWaveformTicks.value)));
    if (options.captureFollowsPG.isSet)
        out.Statement("CaptureFollowsPG", options.captureFollowsPG.value ? "Yes" : "No");
}

} // namespace zkvora
