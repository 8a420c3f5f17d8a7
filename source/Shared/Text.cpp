#include "Shared/Text.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace zkvora {
namespace {

/// What follows the blanks and the sign of a number.
struct Magnitude {
    std::string_view digits;
    bool negative = false;
};

Magnitude SkipBlanksAndSign(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    return {text, negative};
}

bool HasHexPrefix(std::string_view digits)
{
    constexpr std::string_view kHexDigits = "0123456789abcdef";
    return digits.size() > 2 && StartsWithIgnoringCase(digits, "0x") &&
           kHexDigits.find(ToLower(digits[2])) != std::string_view::npos;
}

struct Integer {
    uint64_t magnitude = 0;
    bool negative = false;
    std::size_t length = 0;
};

Integer ParseInteger(std::string_view text, int base)
{
    auto [digits, negative] = SkipBlanksAndSign(text);
    if ((base == 0 || base == 16) && HasHexPrefix(digits)) {
        digits.remove_prefix(2);
        base = 16;
    } else if (base == 0) {
        base = digits.starts_with('0') ? 8 : 10;
    }

    uint64_t magnitude = UINT64_MAX; // Stays when the digits overflow.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    if (error == std::errc::invalid_argument)
        return {};
    return {magnitude, negative, static_cast<std::size_t>(end - text.data())};
}

/// For a number that no double can hold: whether it is too close to zero rather than too large.
bool Underflows(std::string_view number, bool hex)
{
    const std::size_t mark = std::min(number.find_first_of(hex ? "pP" : "eE"), number.size());
    const std::string_view mantissa = number.substr(0, mark);
    const auto point = static_cast<int64_t>(std::min(mantissa.find('.'), mantissa.size()));
    const auto firstDigit = static_cast<int64_t>(mantissa.find_first_not_of("0."));
    const int64_t exponent = mark < number.size() ? ParseSigned(number.substr(mark + 1)).value : 0;
    return (point - firstDigit) * (hex ? 4 : 1) + exponent < 0;
}

} // namespace

std::string ToLower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = ToLower(c);
    return lower;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return ToLower(x) == ToLower(y); });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

void CopyTruncated(std::string_view text, char* buffer, std::size_t size)
{
    if (size != 0)
        buffer[text.copy(buffer, size - 1)] = '\0';
}

std::string Narrow(std::u16string_view text)
{
    std::string narrow(text.size(), '\0');
    std::ranges::transform(text, narrow.begin(), [](char16_t c) { return static_cast<char>(c); });
    return narrow;
}

std::u16string Widen(std::string_view text)
{
    std::u16string wide(text.size(), u'\0');
    std::ranges::transform(text, wide.begin(), [](char c) { return static_cast<unsigned char>(c); });
    return wide;
}

std::string Format(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);

    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}

std::string FormatFixed(double value, int decimals)
{
    constexpr int kSignDigitsAndPoint = std::numeric_limits<double>::max_exponent10 + 3;
    std::string text(static_cast<std::size_t>(kSignDigitsAndPoint + decimals), '\0');
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    return text;
}

Parsed<uint32_t> ParseUnsigned(std::string_view text, int base)
{
    const Integer number = ParseInteger(text, base);
    if (number.magnitude > UINT32_MAX)
        return {UINT32_MAX, number.length};
    const auto value = static_cast<uint32_t>(number.magnitude);
    return {number.negative ? 0U - value : value, number.length};
}

Parsed<int32_t> ParseSigned(std::string_view text, int base)
{
    const Integer number = ParseInteger(text, base);
    const auto magnitude = static_cast<int64_t>(std::min<uint64_t>(number.magnitude, UINT32_MAX));
    const int64_t value = std::clamp<int64_t>(number.negative ? -magnitude : magnitude, INT32_MIN, INT32_MAX);
    return {static_cast<int32_t>(value), number.length};
}

Parsed<double> ParseDouble(std::string_view text)
{
    auto [digits, negative] = SkipBlanksAndSign(text);
    if (digits.starts_with('-'))
        return {};
    const bool hex = HasHexPrefix(digits);
    if (hex)
        digits.remove_prefix(2);

    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                              hex ? std::chars_format::hex : std::chars_format::general);
    if (error == std::errc::invalid_argument)
        return {};
    if (error == std::errc::result_out_of_range)
        value = Underflows({digits.data(), end}, hex) ? 0.0 : std::numeric_limits<double>::infinity();
    return {negative ? -value : value, static_cast<std::size_t>(end - text.data())};
}

} // namespace zkvora
