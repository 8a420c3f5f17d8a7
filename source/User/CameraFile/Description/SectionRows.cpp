/*
 * Turns the settings of an interface section, and its trigger records, into the argument text of
 * camera file statements. A row form looks up the attributes it needs in the section and returns
 * no argument if a required value is missing or has no word, in which case the statement is left
 * out. FormatSetting does the lookup for the simple forms, FlagWord puts a word to a flag, and
 * Join makes a list of parts that is either complete or absent. The forms change nothing in the
 * section, so the same row can be run first as a test and then again for writing.
 */
#include "User/CameraFile/Description/SectionRows.h"

#include "Shared/SaturatingCast.h"
#include "Shared/Text.h"
#include "User/CameraFile/CameraFileWriter.h"
#include "User/TapDemystify/TapDemystify.h"

#include <zkvora/signals.h>

#include <algorithm>

namespace zkvora::SectionRows {

namespace {

// Scoped enums do not convert to numbers by themselves, and the word tables hold plain codes. It
// must stay constexpr for those tables to be built from it.
template <typename Enum>
constexpr uint32_t Code(Enum value)
{
    return static_cast<uint32_t>(value);
}

constexpr Word kChannels[] = {{0, "CHANNEL0"}, {1, "CHANNEL1"}, {2, "CHANNEL2"}, {3, "CHANNEL3"}};

constexpr Word kSourceTypes[] = {
    {KRO_SIGNAL_EXTERNAL, "External"},
    {KRO_SIGNAL_KOLB, "KOLB"},
    {KRO_SIGNAL_ISO_IN, "IsoIn"},
    {KRO_SIGNAL_ISO_OUT, "IsoOut"},
    {KRO_SIGNAL_SOFTWARE_TRIGGER, "Software"},
    {KRO_SIGNAL_NONE, "None"},
};

// Much the same words as kSourceTypes, but keyed by TriggerPinType instead of the signal
// constants, so the tables cannot stand in for each other.
constexpr Word kTriggerTypes[] = {
    {Code(TriggerPinType::External), "External"},   {Code(TriggerPinType::KOLB), "KOLB"},
    {Code(TriggerPinType::IsolatedInput), "IsoIn"}, {Code(TriggerPinType::IsolatedOutput), "IsoOut"},
    {Code(TriggerPinType::Software), "Software"},
};

constexpr Word kTriggerActions[] = {
    {Code(TriggerAction::StartOfAcquisition), "StartOfAcquisition"},
    {Code(TriggerAction::BufferList), "BufferList"},
    {Code(TriggerAction::Buffer), "Buffer"},
    {Code(TriggerAction::EndOfAcquisition), "EndOfAcquisition"},
};

constexpr Word kDelayUnits[] = {
    {Code(TriggerDelayUnits::ScaledEncoder), "ScaledEncoder"},
    {Code(TriggerDelayUnits::Milliseconds), "Milliseconds"},
};

// Attributes are stored unsigned, so a negative setting comes back by the cast: 0xFFFFFFFF is
// written as -1.
std::string FormatSigned(uint32_t value)
{
    return std::to_string(static_cast<int32_t>(value));
}

// The separator goes before each value but the first: 640 and 480 give "640, 480".
std::string FormatList(std::span<const uint32_t> values)
{
    std::string text;
    for (const uint32_t value : values)
        text.append(text.empty() ? "" : ", ").append(FormatSigned(value));
    return text;
}

// T must be the type the attribute is stored with. A wrong type here looks the same as a missing
// setting.
template <typename T, typename Formatter>
Argument FormatSetting(const InterfaceInfo& section, uint32_t id, Formatter format)
{
    const std::optional<T> value = section.FindAttributeValue<T>(id);
    return value ? Argument(format(*value)) : std::nullopt;
}

Argument FlagWord(const InterfaceInfo& section, uint32_t id, const char* whenSet, const char* whenClear)
{
    return FormatSetting<Bool32>(section, id, [&](Bool32 flag) { return flag ? whenSet : whenClear; });
}

// One missing part makes the whole result empty. Chained calls pass that emptiness on, so no list
// is written with a gap in it.
Argument Join(const Argument& first, const Argument& second)
{
    return first && second ? Argument(*first + ", " + *second) : std::nullopt;
}

} // namespace

Argument FindWord(std::span<const Word> words, std::optional<uint32_t> code)
{
    // An entry without a code matches everything, so entries after it are never reached.
    const auto word =
        std::ranges::find_if(words, [&](const Word& each) { return !each.code || each.code == code; });
    // The test on the code is needed because a catch-all entry would match a missing setting too
    // and give it a word.
    return code && word != words.end() ? Argument(word->text) : std::nullopt;
}

// Unlike FindWord, this has no catch-all: a code that is not listed gives no argument.
Argument FindNumber(std::span<const NumberCode> numbers, std::optional<uint32_t> code)
{
    const auto entry =
        std::ranges::find_if(numbers, [&](const NumberCode& each) { return each.code == code; });
    return entry != numbers.end() ? Argument(FormatSigned(entry->number)) : std::nullopt;
}

Argument Signed(const InterfaceInfo& section, const Row& row)
{
    return FormatSetting<uint32_t>(section, row.id, FormatSigned);
}

Argument SignedPair(const InterfaceInfo& section, const Row& row)
{
    return Join(Signed(section, row), FormatSetting<uint32_t>(section, row.secondId, FormatSigned));
}

// For values that use the top bit: 0xFFFFFFFF is written as 4294967295, where Signed would write
// -1.
Argument Unsigned(const InterfaceInfo& section, const Row& row)
{
    return FormatSetting<uint32_t>(section, row.id, [](uint32_t value) { return std::to_string(value); });
}

Argument Hexadecimal(const InterfaceInfo& section, const Row& row)
{
    return FormatSetting<uint32_t>(section, row.id, [](uint32_t value) { return Format("0x%X", value); });
}

Argument StopBits(const InterfaceInfo& section, const Row& row)
{
    return FormatSetting<uint32_t>(section, row.id, [](uint32_t code) { return FormatSigned(code + 1); });
}

Argument CSyncSource(const InterfaceInfo& section, const Row& row)
{
    const std::optional<uint32_t> lock = section.FindAttributeValue<uint32_t>(row.id);
    if (!lock)
        return std::nullopt;
    // Tested before the channel lookup, because this code names an outside source and no channel.
    if (*lock == LockSelectCode::kExternalCSync)
        return "EXTERNAL";
    // A lock code below the channel count is itself the channel. For other codes the channel comes
    // from the second attribute, and without it there is no row.
    const bool namesChannel = *lock < LockSelectCode::kNumChannels;
    return FindWord(kChannels, namesChannel ? lock : section.FindAttributeValue<uint32_t>(row.secondId));
}

Argument DataFPGAControlBits(const InterfaceInfo& section, const Row& row)
{
    // Several control bits also exist as flags of their own, and the written number merges them.
    // Flags can only add bits, so one already present in the stored value stays even if its flag
    // is clear.
    return FormatSetting<uint32_t>(section, row.id, [&](uint32_t bits) {
        if (section.IsFlagSet(KRO_ATTR_CL_IGNORE_DVAL))
            bits |= DataFPGAControl::kIgnoreDval;
        if (section.IsFlagSet(KRO_ATTR_CL_TIME_MULTIPLEX))
            bits |= DataFPGAControl::kTimeMultiplex;
        if (section.IsFlagSet(KRO_ATTR_CL_MEDIUM_CONFIGURATION))
            bits |= DataFPGAControl::kMediumConfiguration;
        // The sense is reversed here: the bit means low true, so it is added when the high-true
        // flag is not set.
        if (!section.IsFlagSet(KRO_ATTR_CL_DVAL_HIGH_TRUE_SECOND_GEN))
            bits |= DataFPGAControl::kDvalLowTrue;
        return FormatSigned(bits);
    });
}

Argument ControlLineSource(const InterfaceInfo& section, const Row& row)
{
    return Join(WordOf<kSourceTypes>(section, row),
                FormatSetting<uint32_t>(section, row.secondId, FormatSigned));
}

Argument FlagNumber(const InterfaceInfo& section, const Row& row)
{
    // Writes the stored number, not a yes or no, so a flag stored as 1 comes out as 1.
    return FormatSetting<Bool32>(section, row.id, [](Bool32 flag) { return FormatSigned(flag.value); });
}

Argument YesNo(const InterfaceInfo& section, const Row& row)
{
    return FlagWord(section, row.id, "Yes", "No");
}

Argument HighLow(const InterfaceInfo& section, const Row& row)
{
    return FlagWord(section, row.id, "High", "Low");
}

Argument ScanType(const InterfaceInfo& section, const Row& row)
{
    return FlagWord(section, row.id, "LineScan", "Area");
}

Argument Level(const InterfaceInfo& section, const Row& row)
{
    return FlagWord(section, row.id, "RS422", "TTL");
}

Argument LevelAndPolarity(const InterfaceInfo& section, const Row& row)
{
    return Join(Level(section, row), FlagWord(section, row.secondId, "High", "Low"));
}

Argument SyncOutput(const InterfaceInfo& section, const Row& row)
{
    // A missing second setting counts as High, so only a missing level drops the row.
    return Join(Level(section, row), FlagWord(section, row.secondId, "High", "TriState").value_or("High"));
}

Argument PatternOutput(const InterfaceInfo& section, const Row& row)
{
    // Without the flag the level stands alone, so this argument has either one part or two.
    return section.IsFlagSet(row.secondId) ? Join(Level(section, row), "TriState") : Level(section, row);
}

Argument InterlacedNow(const InterfaceInfo& section, const Row& row)
{
    // Simultaneous interlacing overrides the attribute, and gives Yes even when the attribute is
    // missing.
    return section.simultaneousInterlacing ? "Yes" : YesNo(section, row);
}

Argument Real(const InterfaceInfo& section, const Row& row)
{
    return FormatSetting<double>(section, row.id,
                                 [](double value) { return CameraFileWriter::FormatFinite(value); });
}

Argument Text(const InterfaceInfo& section, const Row& row)
{
    return FormatSetting<String>(section, row.id, CameraFileWriter::EscapeText);
}

Argument Window(const InterfaceInfo& section, const Row& row)
{
    return FormatSetting<Rect>(section, row.id, [](const Rect& rect) {
        // The order is left, top, width, height. Size below leaves out the origin and writes only
        // width and height.
        return FormatList(std::array{rect.left, rect.top, rect.width, rect.height});
    });
}

Argument Size(const InterfaceInfo& section, const Row& row)
{
    return FormatSetting<Rect>(section, row.id, [](const Rect& rect) {
        return FormatList(std::array{rect.width, rect.height});
    });
}

Argument LutTransform(const InterfaceInfo& section, const Row& row)
{
    return FormatSetting<MaxLinesVector>(section, row.id, [](const MaxLinesVector& lines) {
        // Only the leading entries belong to the transform. The vector must hold at least
        // kLutTransformLength of them, as first() requires.
        return FormatList(std::span(lines).first(kLutTransformLength));
    });
}

Argument SimultaneousLanes(const InterfaceInfo& section, const Row&)
{
    if (!section.simultaneousInterlacing)
        return std::nullopt;
    std::vector<uint32_t> lanes;
    for (uint32_t tap = 0; tap < section.GetNumTaps(); ++tap) {
        const auto lane = section.FindAttributeValue<uint32_t>(TapDemystify::TapFirstDataLaneAttrKey(tap));
        // Stops at the first tap without a valid lane instead of skipping it, since the list gives
        // lanes by place and a gap would shift the later ones.
        if (!lane || *lane >= kNumDataLanes)
            break;
        lanes.push_back(*lane);
    }
    // A lane count that is not allowed drops the whole row, so a shortened list is written only if
    // its length is legal.
    return IsLegalNumSimultaneousTaps(lanes.size()) ? Argument(FormatList(lanes)) : std::nullopt;
}

// Gives type, number, polarity, action, delay and units, in that order. A type, action or unit
// without a word leaves the trigger without text.
Argument FormatTrigger(const AcquisitionTriggerRecord& trigger)
{
    const bool countsTicks = trigger.units == TriggerDelayUnits::ScaledEncoder;
    Argument text = Join(FindWord(kTriggerTypes, Code(trigger.type)), std::to_string(trigger.number));
    text = Join(text, trigger.polarity == Polarity::ActiveHigh ? "High" : "Low");
    text = Join(text, FindWord(kTriggerActions, Code(trigger.action)));
    // Encoder delays are whole ticks. The saturating cast holds a delay outside the range of
    // uint32_t at the nearest limit, while milliseconds keep their fraction.
    text = Join(text, countsTicks ? std::to_string(SaturatingCast<uint32_t>(trigger.delay))
                                  : CameraFileWriter::FormatFinite(trigger.delay));
    return Join(text, FindWord(kDelayUnits, Code(trigger.units)));
}

} // namespace zkvora::SectionRows
