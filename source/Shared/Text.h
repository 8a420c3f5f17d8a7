// Text and numbers in the "C" form, whatever the process's locale, with the same results on every build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zkvora {

constexpr char ToLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string ToLower(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

/// Copies as much of the text as fits with a terminator. A buffer of size 0 is left alone.
void CopyTruncated(std::string_view text, char* buffer, std::size_t size);

/// Keeps the low byte of each character.
std::string Narrow(std::u16string_view text);
/// Zero-extends each byte.
std::u16string Widen(std::string_view text);

/// `printf` into a string. Give it no floating-point conversion, which would follow the locale.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);
/// As "%.*f".
std::string FormatFixed(double value, int decimals = 6);

/// A number at the start of a text, and how many characters it took with its leading blanks. A text that
/// starts with no number gives 0 and 0.
template <class T>
struct Parsed {
    T value{};
    std::size_t length = 0;
};

/// As the camera's `strtoul`: base 0 detects "0x" and octal, a minus sign negates, overflow saturates.
Parsed<uint32_t> ParseUnsigned(std::string_view text, int base = 10);
/// As the camera's `strtol`.
Parsed<int32_t> ParseSigned(std::string_view text, int base = 10);
/// As `strtod`.
Parsed<double> ParseDouble(std::string_view text);

} // namespace zkvora
