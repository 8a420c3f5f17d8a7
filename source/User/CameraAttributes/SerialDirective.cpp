#include "User/CameraAttributes/SerialDirective.h"

#include "Shared/Text.h"
#include "User/CameraAttributes/RegularExpression.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>

namespace zkvora {
namespace {

constexpr char kRawDirective[] = R"(%([0\s#-\+\^]*)([\d]*)r(.*))";
/// Exactly one conversion of one integer, amid text in which every "%" is doubled.
constexpr char kPrintfFormat[] = R"(^((?:[^%]++|%%)*+))"
                                 R"(%([-+ #0]*+)(\d*+)(?:(\.)(\d*+))?l?([diouxXc]))"
                                 R"(((?:[^%]++|%%)*+)\z)";

enum RawGroup : uint32_t { kRawFlags = 1, kRawWidth, kRawRest };
enum PrintfGroup : uint32_t { kBefore = 1, kFlags, kWidth, kPoint, kPrecision, kConversion, kAfter };

/// How much longer than its format a formatted text may be.
constexpr size_t kMaxGrowth = 256;
/// More than the camera has memory for.
constexpr uint32_t kMaxRawWidth = 1u << 28;

// The patterns are fixed and valid, so only a lack of memory keeps one from compiling.
RegularExpression Compile(const char* pattern, std::string_view options)
{
    RegularExpression expression(pattern, options);
    if (!expression.IsCompiled())
        throw std::bad_alloc();
    return expression;
}

// A width of 0 stands for as many bytes as the value needs, and at least one.
std::string RawBytes(uint32_t value, uint32_t width, char pad)
{
    if (width > kMaxRawWidth)
        throw std::bad_alloc();
    std::string lowFirst(width > sizeof value ? width - sizeof value : 0, pad);
    do {
        lowFirst += value == 0 ? pad : static_cast<char>(value);
        value >>= 8;
    } while (width == 0 ? value != 0 : lowFirst.size() < width);
    return lowFirst;
}

std::optional<std::string> ExpandRaw(const std::string& format, int32_t value)
{
    RegularExpression directive = Compile(kRawDirective, "i");
    if (directive.Match(format) == 0)
        return std::nullopt;
    const std::string flags = directive.GetSubMatch(kRawFlags);
    const char pad = flags.find('0') != std::string::npos ? '\0' : ' ';
    const uint32_t width = ParseUnsigned(directive.GetSubMatch(kRawWidth)).value;
    std::string bytes = RawBytes(static_cast<uint32_t>(value), width, pad);
    if (flags.find('^') == std::string::npos)
        std::ranges::reverse(bytes);
    // The last group ends at a line feed; what follows belongs to the command as well.
    return bytes + directive.GetSubMatch(kRawRest) + directive.GetSuffix();
}

std::string CollapsePercentPairs(std::string text)
{
    for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1))
        text.erase(at, 1);
    return text;
}

// The conversion is rebuilt from its checked pieces, so no text from a file ever serves as a format.
std::string Convert(const RegularExpression& match, int32_t value, size_t limit)
{
    const auto bounded = [&](PrintfGroup group) {
        return std::to_string(std::min<size_t>(ParseUnsigned(match.GetSubMatch(group)).value, 2 * limit));
    };
    std::string conversion = "%" + match.GetSubMatch(kFlags);
    if (!match.GetSubMatch(kWidth).empty())
        conversion += bounded(kWidth);
    if (!match.GetSubMatch(kPoint).empty())
        conversion += "." + bounded(kPrecision);
    conversion += match.GetSubMatch(kConversion);

    std::string text(limit + 1, '\0');
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int length = std::snprintf(text.data(), text.size(), conversion.c_str(), value);
#pragma GCC diagnostic pop
    text.resize(std::min(static_cast<size_t>(std::max(length, 0)), limit));
    return text;
}

std::optional<std::string> ExpandPrintf(const std::string& format, int32_t value)
{
    RegularExpression match = Compile(kPrintfFormat, "");
    if (match.Match(format) == 0)
        return std::nullopt;
    const size_t limit = format.size() + kMaxGrowth;
    const std::string text = CollapsePercentPairs(match.GetSubMatch(kBefore)) + Convert(match, value, limit) +
                             CollapsePercentPairs(match.GetSubMatch(kAfter));
    return text.substr(0, limit);
}

} // namespace

std::string ExpandSerialDirective(std::string_view bytes, int32_t value)
{
    std::string result(bytes);
    const size_t start = bytes.find('%');
    if (start == std::string_view::npos)
        return result;

    const std::string format(bytes.substr(start, bytes.find('\0', start) - start));
    std::optional<std::string> expanded = ExpandRaw(format, value);
    if (!expanded)
        expanded = ExpandPrintf(format, value);
    return result.replace(start, format.size(), expanded.value_or(format));
}

} // namespace zkvora
