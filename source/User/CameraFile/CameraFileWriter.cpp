/*
 * Builds indented camera file text in a string and formats names, free texts and numbers for it.
 * Statements and braces go through Line, which indents by the level that Open and Close move. A
 * name with a bare closing parenthesis marks the whole text unreadable, and nothing clears that
 * mark.
 */
#include "User/CameraFile/CameraFileWriter.h"

#include "Shared/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace zkvora {
namespace {

constexpr size_t kBlanksPerLevel = 3;

// The scanner looks only at the one character before a ")", so a doubled backslash shields it too.
bool IsBareParenthesis(std::string_view text, size_t index)
{
    return text[index] == ')' && (index == 0 || text[index - 1] != '\\');
}

} // namespace

void CameraFileWriter::Line(std::string_view text)
{
    text_.append(kBlanksPerLevel * level_, ' ').append(text) += '\n';
}

void CameraFileWriter::Statement(std::string_view keyword, std::string_view argument)
{
    Line(std::string(keyword).append(" (").append(argument).append(")"));
}

void CameraFileWriter::TextStatement(std::string_view keyword, std::string_view text)
{
    Statement(keyword, EscapeText(text));
}

void CameraFileWriter::Open(std::string_view header)
{
    Line(std::string(header) + " {");
    ++level_;
}

void CameraFileWriter::Close()
{
    // Lowered first, so that the brace lines up with its header. The level is unsigned and would
    // wrap round if closed at 0.
    --level_;
    Line("}");
}

std::string CameraFileWriter::Name(std::string_view name)
{
    for (size_t index = 0; index < name.size(); ++index) {
        if (IsBareParenthesis(name, index))
            MarkUnreadable();
    }
    return "(" + EscapeText(name) + ")";
}

std::string CameraFileWriter::EscapeText(std::string_view text)
{
    std::string escaped;
    for (size_t index = 0; index < text.size(); ++index) {
        if (IsBareParenthesis(text, index))
            escaped += '\\';
        escaped += text[index];
    }
    // A final backslash would shield the closing parenthesis that the caller puts after the text;
    // the blank keeps them apart.
    if (text.ends_with('\\'))
        escaped += ' ';
    return escaped;
}

std::string CameraFileWriter::FormatFinite(double value, int decimals)
{
    constexpr double kLargest = std::numeric_limits<double>::max();
    return FormatFixed(std::isnan(value) ? 0.0 : std::clamp(value, -kLargest, kLargest), decimals);
}

std::string CameraFileWriter::FormatReal(double value)
{
    std::string fixed = FormatFinite(value);
    // 0.0000001 prints as 0.000000 and reads back as 0, so it takes the shortest exact form,
    // 1e-07, while 0.5 stays 0.500000. The shortest form of a double fits in 32 characters.
    if (!std::isfinite(value) || ParseDouble(fixed).value == value)
        return fixed;
    char shortest[32];
    return {shortest, std::to_chars(shortest, std::end(shortest), value).ptr};
}

} // namespace zkvora
