/*
 * Writes and parses attribute values as lines of text. Field cuts out one blank-separated piece,
 * Parse demands that all of it is a number, and ReadWord, ReadWords and ReadVector build on them.
 * Each Read for a value ends by consuming the line end, whereas ReadId stops before the value. A
 * Read that returns false may already have consumed text and changed its target.
 */
#include "User/Attribute/AttributeText.h"

#include "User/Attribute/ScientificText.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <limits>
#include <span>
#include <string_view>

namespace zkvora::AttributeText {
namespace {

// 0xFFFFFFFF is written as -1, and ReadWord turns -1 back into the same word.
int32_t Signed(uint32_t word)
{
    return static_cast<int32_t>(word);
}

bool IsBlank(int character)
{
    // Counting the carriage return as a blank lets lines that end in CR LF be read.
    return character == ' ' || character == '\t' || character == '\r';
}

/// Consumes blanks, and returns the character after them.
int NextNonBlank(std::FILE* stream)
{
    int character = std::fgetc(stream);
    while (IsBlank(character))
        character = std::fgetc(stream);
    return character;
}

// Without the line end, a file cut inside a number would pass for a smaller number.
bool ReadLineEnd(std::FILE* stream)
{
    return NextNonBlank(stream) == '\n';
}

/// The next blank-separated field of the line. It never reaches into the next line, and it is empty if the
/// text is too long to be a number.
class Field {
public:
    explicit Field(std::FILE* stream)
    {
        int character = NextNonBlank(stream);
        for (; character != EOF && character != '\n' && !IsBlank(character); character = std::fgetc(stream)) {
            // A field of 64 characters still fits; one more empties it, and Parse refuses an empty
            // text.
            if (length_ == sizeof(text_)) {
                length_ = 0;
                break;
            }
            text_[length_++] = static_cast<char>(character);
        }
        // The line end must go back for ReadLineEnd or SkipLine to find. At the end of the stream,
        // ungetc of EOF does nothing.
        std::ungetc(character, stream);
    }

    // The view points into this object. A temporary Field lasts until the end of the full
    // expression, long enough for a Parse call around it.
    std::string_view Text() const { return {text_, length_}; }

private:
    char text_[64];
    size_t length_ = 0;
};

template <typename Number, typename... Base>
bool Parse(std::string_view text, Number& number, Base... base)
{
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number, base...);
    // Without the test of `stop`, "12x" would pass as 12.
    return error == std::errc() && stop == end;
}

/// Takes the unsigned spelling of a word too, which is what a person would type.
bool ReadWord(std::FILE* stream, uint32_t& word)
{
    // 64 bits hold both spellings: -1 and 4294967295 give the same word, while 4294967296 is
    // refused.
    int64_t number = 0;
    if (!Parse(Field(stream).Text(), number))
        return false;
    word = static_cast<uint32_t>(number);
    return number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<uint32_t>::max();
}

bool ReadWords(std::FILE* stream, std::span<uint32_t> words)
{
    const auto read = [&](uint32_t& word) { return ReadWord(stream, word); };
    return std::all_of(words.begin(), words.end(), read) && ReadLineEnd(stream);
}

bool WriteVector(std::FILE* stream, std::span<const uint32_t> words)
{
    const auto write = [&](uint32_t word) { return std::fprintf(stream, " %" PRId32, Signed(word)) >= 0; };
    return std::fprintf(stream, "%d", static_cast<int>(words.size())) >= 0 &&
           std::all_of(words.begin(), words.end(), write) && std::fputc('\n', stream) != EOF;
}

/// The words after a short count are 0.
bool ReadVector(std::FILE* stream, std::span<uint32_t> words)
{
    std::fill(words.begin(), words.end(), 0);
    uint32_t count = 0;
    // The count is checked before `first`, which must not be asked for more words than there are.
    // For four words, "2 5 7" gives 5, 7, 0, 0; a count of -1 becomes a huge word and is refused.
    return ReadWord(stream, count) && count <= words.size() && ReadWords(stream, words.first(count));
}

} // namespace

bool Write(std::FILE* stream, uint32_t value)
{
    return std::fprintf(stream, "%" PRId32 "\n", Signed(value)) >= 0;
}

bool Read(std::FILE* stream, uint32_t& value)
{
    return ReadWord(stream, value) && ReadLineEnd(stream);
}

bool Write(std::FILE* stream, Bool32 value)
{
    // The word is written as it is, so a truth value stored as 2 does not become 1.
    return Write(stream, value.value);
}

bool Read(std::FILE* stream, Bool32& value)
{
    return Read(stream, value.value);
}

bool Write(std::FILE* stream, uint64_t value)
{
    const auto high = static_cast<uint32_t>(value >> 32);
    // The high half comes first: 0x100000002 is written as "00000001:00000002".
    return std::fprintf(stream, "%08" PRIX32 ":%08" PRIX32 "\n", high, static_cast<uint32_t>(value)) >= 0;
}

bool Read(std::FILE* stream, uint64_t& value)
{
    const Field field(stream);
    const std::string_view text = field.Text();
    const size_t colon = text.find(':');
    uint32_t high = 0;
    uint32_t low = 0;
    if (colon == text.npos || !Parse(text.substr(0, colon), high, 16) ||
        !Parse(text.substr(colon + 1), low, 16))
        return false;
    // Widening comes before the shift, since shifting a 32-bit value by 32 is undefined.
    value = uint64_t{high} << 32 | low;
    return ReadLineEnd(stream);
}

bool Write(std::FILE* stream, double value)
{
    return std::fprintf(stream, "%s\n", ScientificText(value, 17).CStr()) >= 0;
}

bool Read(std::FILE* stream, double& value)
{
    // from_chars ignores the locale, so the decimal separator is a point everywhere.
    return Parse(Field(stream).Text(), value) && ReadLineEnd(stream);
}

bool Write(std::FILE* stream, const Rect& value)
{
    return std::fprintf(stream, "%" PRId32 " %" PRId32 " %" PRId32 " %" PRId32 "\n", Signed(value.left),
                        Signed(value.top), Signed(value.width), Signed(value.height)) >= 0;
}

bool Read(std::FILE* stream, Rect& value)
{
    // Reading into a local array leaves `value` unchanged if a side is missing or malformed.
    std::array<uint32_t, 4> sides{};
    if (!ReadWords(stream, sides))
        return false;
    const auto [left, top, width, height] = sides;
    value = Rect::Of({.left = left, .top = top, .width = width, .height = height});
    return true;
}

bool Write(std::FILE* stream, const String& value)
{
    // The length lets the text contain line ends and zero bytes, which is why fwrite is used. "ab
    // c" becomes "4 ab c".
    return std::fprintf(stream, "%" PRId32 " ", static_cast<int32_t>(value.size())) >= 0 &&
           std::fwrite(value.data(), 1, value.size(), stream) == value.size() &&
           std::fputc('\n', stream) != EOF;
}

bool Read(std::FILE* stream, String& value)
{
    uint32_t length = 0;
    if (!ReadWord(stream, length))
        return false;
    value.clear();

    // Exactly one blank separates the length from the text, which may itself begin with blanks.
    if (length > 0 && std::fgetc(stream) != ' ')
        return false;

    // The string grows with what the stream really holds, so a wild length costs no memory.
    while (value.size() < length) {
        const int character = std::fgetc(stream);
        if (character == EOF)
            return false;
        value.push_back(static_cast<char>(character));
    }
    return ReadLineEnd(stream);
}

bool Write(std::FILE* stream, const MaxLinesVector& value)
{
    return WriteVector(stream, value);
}

bool Read(std::FILE* stream, MaxLinesVector& value)
{
    return ReadVector(stream, value);
}

bool Write(std::FILE* stream, const PGWaveformVector& value)
{
    return WriteVector(stream, value);
}

bool Read(std::FILE* stream, PGWaveformVector& value)
{
    return ReadVector(stream, value);
}

bool WriteId(std::FILE* stream, AttributeId id)
{
    // The blank separates the id from the value, whose own Write ends the line.
    return std::fprintf(stream, "%" PRId32 " ", Signed(id)) >= 0;
}

bool ReadId(std::FILE* stream, AttributeId& id)
{
    return ReadWord(stream, id);
}

bool SkipLine(std::FILE* stream)
{
    int character = std::fgetc(stream);
    while (character != '\n' && character != EOF)
        character = std::fgetc(stream);
    // A last line without a line end counts as cut.
    return character == '\n';
}

void SkipEmptyLines(std::FILE* stream)
{
    int character = NextNonBlank(stream);
    while (character == '\n')
        character = NextNonBlank(stream);
    // The first character of the next entry goes back, so that its id is read whole.
    std::ungetc(character, stream);
}

} // namespace zkvora::AttributeText
