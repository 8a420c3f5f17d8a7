/*
 * Converts between raw serial bytes and their escaped text. Split cuts a text into tokens, each
 * with the byte it stands for, and both Decode and ForCameraFile work on these; Encode goes the
 * other way, byte by byte. ForCameraFile keeps a token as written unless its place or characters
 * would upset the scanner, and then writes its byte in another form.
 */
#include "User/CameraAttributes/SerialText.h"

#include "Shared/Text.h"

#include <cstdlib>
#include <optional>
#include <vector>

namespace zkvora::SerialText {
namespace {

constexpr size_t kHexEscapeLength = 4;

/// One character or one escape, and the byte it stands for, if any.
struct Token {
    std::string_view text;
    std::optional<char> byte;
};

Token ReadEscape(std::string_view text)
{
    const std::string_view pair = text.substr(0, 2);
    // A lone backslash at the end takes the default branch and becomes a one-character token
    // without a byte.
    switch (pair.size() == 2 ? pair[1] : '\0') {
    case 'r':
        return {pair, '\r'};
    case 'n':
        return {pair, '\n'};
    case '\\':
    case '(':
    case ')':
        return {pair, pair[1]};
    case 'x': {
        // A cut-off \x takes the rest of the text with it and gives no byte.
        if (text.size() < kHexEscapeLength)
            return {text, std::nullopt};
        const char digits[] = {text[2], text[3], '\0'};
        return {text.substr(0, kHexEscapeLength), static_cast<char>(std::strtol(digits, nullptr, 16))};
    }
    default:
        return {pair, std::nullopt};
    }
}

std::vector<Token> Split(std::string_view text)
{
    std::vector<Token> tokens;
    while (!text.empty()) {
        tokens.push_back(text[0] == '\\' ? ReadEscape(text) : Token{text.substr(0, 1), text[0]});
        text.remove_prefix(tokens.back().text.size());
    }
    return tokens;
}

std::string HexEscape(char byte)
{
    // Where char is signed, 0x80 would print as ffffff80 without the cast.
    return Format("\\x%02x", static_cast<uint8_t>(byte));
}

std::string EncodeByte(char byte)
{
    constexpr uint8_t kFirstPlain = 0x14;
    constexpr uint8_t kLastPlain = 0x7E;
    if (byte == '\r')
        return "\\r";
    if (byte == '\n')
        return "\\n";
    if (byte == '\\')
        return "\\\\";
    const auto code = static_cast<uint8_t>(byte);
    return code >= kFirstPlain && code <= kLastPlain ? std::string(1, byte) : HexEscape(byte);
}

// The scanner drops line feeds and outer blanks, and ends a text at the first ")" that has no backslash
// before it.
bool SurvivesScanner(std::string_view token, bool isFirst, bool isLast)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    // A final backslash would hide the closing ")" from the scanner, so a last "\\" is written as
    // \x5c instead.
    if ((isFirst && isBlank(token.front())) || (isLast && (isBlank(token.back()) || token.back() == '\\')))
        return false;
    return token == "\\)" || token.find_first_of(")\n") == std::string_view::npos;
}

std::string EscapeForScanner(char byte)
{
    if (byte == ')')
        return "\\)";
    return byte == '\n' ? EncodeByte(byte) : HexEscape(byte);
}

} // namespace

std::string Decode(std::string_view text)
{
    std::string bytes;
    for (const Token& token : Split(text)) {
        if (token.byte)
            bytes += *token.byte;
    }
    return bytes;
}

std::string Encode(std::string_view bytes)
{
    std::string text;
    for (const char byte : bytes)
        text += EncodeByte(byte);
    return text;
}

std::string ForCameraFile(std::string_view text)
{
    std::vector<Token> tokens = Split(text);
    // Byteless tokens that could fail in some position go first, so that a token which fails below
    // has a byte to dereference, and the front and back tokens are those really written.
    std::erase_if(tokens, [](const Token& t) { return !t.byte && !SurvivesScanner(t.text, true, true); });

    std::string written;
    for (const Token& token : tokens) {
        // The text " a)" comes out as "\x20a\)", while a blank between other tokens stays a blank.
        if (SurvivesScanner(token.text, &token == &tokens.front(), &token == &tokens.back()))
            written += token.text;
        else
            written += EscapeForScanner(*token.byte);
    }
    return written;
}

} // namespace zkvora::SerialText
