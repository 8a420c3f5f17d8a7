#pragma once

#include "User/CameraFile/Description/InterfaceInfo.h"
#include "User/CameraFile/Description/SettingCodes.h"

#include <optional>
#include <span>
#include <string>

/// The forms in which the section writer puts a setting between the parentheses of its statement. A form
/// gives nothing when the setting is absent, is of another value type, or has a value that the reader would
/// refuse.
namespace zkvora::SectionRows {

using Argument = std::optional<std::string>;

/// One statement that a section may give rise to.
struct Row {
    const char* keyword;
    Argument (*form)(const InterfaceInfo& section, const Row& row);
    uint32_t id;
    uint32_t secondId = 0;
};

struct Word {
    /// Empty for the word that stands for all other values.
    std::optional<uint32_t> code;
    const char* text;
};

Argument FindWord(std::span<const Word> words, std::optional<uint32_t> code);
Argument FindNumber(std::span<const NumberCode> numbers, std::optional<uint32_t> code);

// Settings of type uint32_t
Argument Signed(const InterfaceInfo& section, const Row& row);
Argument SignedPair(const InterfaceInfo& section, const Row& row);
Argument Unsigned(const InterfaceInfo& section, const Row& row);
Argument Hexadecimal(const InterfaceInfo& section, const Row& row);
Argument StopBits(const InterfaceInfo& section, const Row& row);
Argument CSyncSource(const InterfaceInfo& section, const Row& row);
Argument DataFPGAControlBits(const InterfaceInfo& section, const Row& row);
Argument ControlLineSource(const InterfaceInfo& section, const Row& row);

template <const auto& words>
Argument WordOf(const InterfaceInfo& section, const Row& row)
{
    return FindWord(words, section.FindAttributeValue<uint32_t>(row.id));
}

template <const auto& numbers>
Argument NumberOf(const InterfaceInfo& section, const Row& row)
{
    return FindNumber(numbers, section.FindAttributeValue<uint32_t>(row.id));
}

// Settings of type Bool32
Argument FlagNumber(const InterfaceInfo& section, const Row& row);
Argument YesNo(const InterfaceInfo& section, const Row& row);
Argument HighLow(const InterfaceInfo& section, const Row& row);
Argument ScanType(const InterfaceInfo& section, const Row& row);
Argument Level(const InterfaceInfo& section, const Row& row);
Argument LevelAndPolarity(const InterfaceInfo& section, const Row& row);
Argument SyncOutput(const InterfaceInfo& section, const Row& row);
Argument PatternOutput(const InterfaceInfo& section, const Row& row);
Argument InterlacedNow(const InterfaceInfo& section, const Row& row);

// Settings of other types
Argument Real(const InterfaceInfo& section, const Row& row);
Argument Text(const InterfaceInfo& section, const Row& row);
Argument Window(const InterfaceInfo& section, const Row& row);
Argument Size(const InterfaceInfo& section, const Row& row);
Argument LutTransform(const InterfaceInfo& section, const Row& row);

/// The first data lanes of taps that deliver their fields at the same time.
Argument SimultaneousLanes(const InterfaceInfo& section, const Row& row);

Argument FormatTrigger(const AcquisitionTriggerRecord& trigger);

} // namespace zkvora::SectionRows
