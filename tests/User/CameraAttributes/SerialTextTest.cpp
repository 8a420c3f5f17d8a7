/*
 * Runs tables of short cases through the text handling for a camera's serial commands: escape
 * decoding and encoding, expansion of a value directive, the checksum, and the expressions that
 * pick values out of replies. Cases that contain a zero byte use the `s` suffix, because a plain
 * literal would end there.
 */
#include "User/CameraAttributes/SerialText.h"

#include "User/CameraAttributes/CameraActionSerial.h"
#include "User/CameraAttributes/RegularExpression.h"
#include "User/CameraAttributes/SerialDirective.h"

#include <gtest/gtest.h>

namespace zkvora {
namespace {

using namespace std::string_literals;

TEST(SerialText, EscapesDecodeToTheirBytes)
{
    // An unknown escape such as `\q` vanishes, and so does one that the text cuts short. `\x`
    // takes two characters whatever they are: `4z` gives 4 and `zz` gives 0.
    const std::pair<std::string, std::string> cases[] = {
        {R"(A\x41\q\()", "AA("}, {R"(\r\n\\\))", "\r\n\\)"}, {R"(a\x4)", "a"},
        {R"(a\)", "a"},          {R"(\x4z\xzz)", "\x04\0"s},
    };
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(SerialText::Decode(text), bytes) << text;
}

TEST(SerialText, EveryByteSurvivesEncoding)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    EXPECT_EQ(SerialText::Decode(SerialText::Encode(all)), all);
    // Encoding leaves parentheses alone, so its result may still hold a ")" that would close a
    // statement; ForCameraFile is the one that escapes it.
    EXPECT_EQ(SerialText::Encode("\x13\x14(~\x7f\r\n\\"), "\\x13\x14(~\\x7f\\r\\n\\\\");
}

TEST(SerialText, TextForACameraFileEscapesOnlyWhatTheScannerWouldLose)
{
    // Outer blanks become `\x20`, since blanks at the ends would be lost. In `a \` the lone
    // backslash goes first, which leaves the blank at the end. A final `\\` becomes `\x5c`, so
    // that no backslash stands before the closing parenthesis.
    const std::pair<std::string, std::string> cases[] = {
        {R"(ID? \q\r)", R"(ID? \q\r)"}, {"f(x)", R"(f(x\))"},     {R"(a\\)", R"(a\x5c)"},
        {" a b ", R"(\x20a b\x20)"},    {"a\nb", R"(a\nb)"},      {R"(a \)", R"(a\x20)"},
        {R"-(\x4))-", R"(\x04)"},       {R"-(a\))-", R"-(a\))-"},
    };
    for (const auto& [entered, written] : cases) {
        EXPECT_EQ(SerialText::ForCameraFile(entered), written);
        EXPECT_EQ(SerialText::Decode(written), SerialText::Decode(entered));
    }
}

struct Expansion {
    std::string text;
    int32_t value;
    std::string bytes;
};

void ExpectExpansions(std::initializer_list<Expansion> cases)
{
    for (const auto& [text, value, bytes] : cases)
        EXPECT_EQ(ExpandSerialDirective(text, value), bytes) << text;
}

TEST(SerialDirective, RawFormGivesTheValuesBytesInEitherOrder)
{
    // Leading zero bytes are dropped and the width fills up again, so a plain `%r` of 0 leaves one
    // blank. A narrow width keeps the low bytes: `%2r` of 0x01020304 gives 3, 4. Only the first
    // directive is expanded.
    ExpectExpansions({
        {"%r", 0x0102, "\1\2"},
        {"%4r", 0x0102, "  \1\2"},
        {"%04r", 0x0102, "\0\0\1\2"s},
        {"%^04r", 0x0102, "\2\1\0\0"s},
        {"%2r", 0x01020304, "\3\4"},
        {"%^2r", 0x01020304, "\4\3"},
        {"%6r", 0x01020304, "\1\2\3\4  "},
        {"%^6r", 0x01020304, "  \4\3\2\1"},
        {"%r", 0, " "},
        {"%0r", 0, "\0"s},
        {"%r", -1, "\xff\xff\xff\xff"},
        {"X%R", 0x41, "XA"},
        {"A%2rB\r\nC\0%r"s, 0x4142, "AABB\r\nC\0%r"s},
    });
}

TEST(SerialDirective, PrintfFormTakesOneIntegerAndNothingElse)
{
    // The result is cut at the template's length plus 256: `%2000000000d` has 12 characters, so
    // 268 blanks remain and the digit is lost.
    ExpectExpansions({
        {"SET %d\r\n", -5, "SET -5\r\n"},
        {"%lu", -1, "4294967295"},
        {"%%%#06x%%", 255, "%0x00ff%"},
        {"%-+6.3ld|", 7, "+007  |"},
        {"%c", 'A', "A"},
        {"%2000000000d", 1, std::string(12 + 256, ' ')},
    });
    // A refused template comes back unchanged, and even `%%` stays two characters when no integer
    // conversion goes with it.
    for (const char* format : {"%s", "%n", "%d%d", "%*d", "%f", "%lld", "%1$d", "100%", "%%"})
        EXPECT_EQ(ExpandSerialDirective(format, 1), format);
}

TEST(SerialChecksum, ShiftsBeforeItCompares)
{
    std::string command = "abc";
    CameraActionSerial::AppendChecksum(command);
    EXPECT_EQ(command, "abc\x18\x32");
}

TEST(RegularExpression, GlobalMatchingGoesOnInTheSameSubjectOnly)
{
    RegularExpression word("(x)?([a-z]+)", "gi");
    const std::string first = "one TWO";
    const std::string second = "three";
    // The count is the whole match plus both groups, although `(x)` took no part and reads as
    // empty.
    EXPECT_EQ(word.Match(first), 3);
    EXPECT_EQ(word.GetSubMatch(1), "");
    word.Match(first);
    EXPECT_EQ(word.GetSubMatch(2), "TWO");
    word.Match(second);
    EXPECT_EQ(word.GetSubMatch(0), "three");
    EXPECT_EQ(word.Match(second), 0);
    EXPECT_EQ(word.GetSubMatch(0), "");
    EXPECT_EQ(RegularExpression("(", "").Match(first), 0);
}

} // namespace
} // namespace zkvora
