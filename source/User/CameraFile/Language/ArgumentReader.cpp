/*
 * Turns argument texts and tokens into values for the grammar and reports a bad one through
 * ParseErrors, which ends the parse. ReadParity and SkipBlock work on the lexer itself, while the
 * others use only what they are given or the list under construction.
 */
#include "User/CameraFile/Language/ArgumentReader.h"

#include "Parser.gen.h"
#include "Shared/Text.h"
#include "User/CameraFile/Description/SettingCodes.h"
#include "User/CameraFile/Language/Lexer.h"
#include "User/CameraFile/Language/ParseErrors.h"

#include <algorithm>
#include <charconv>

namespace zkvora {
namespace {

/// Whether the number that starts the text, as far as ParseSigned reads it, needs no more than 32 bits. The
/// reading would saturate.
bool IsSigned32(std::string_view text)
{
    // from_chars skips no leading blanks. The min turns a text of blanks alone into an empty one,
    // where npos would run past its end.
    text.remove_prefix(std::min(text.find_first_not_of(" \t\v\f\r"), text.size()));
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc::invalid_argument ||
           (error == std::errc() && value >= INT32_MIN && value <= INT32_MAX);
}

} // namespace

bool ArgumentReader::ReadYesOrNo(const std::string& text)
{
    const bool yes = EqualsIgnoringCase(text, "yes");
    if (!yes && !EqualsIgnoringCase(text, "no"))
        errors_.Fail("Expected yes or no, found \"%s\"", text.c_str());
    return yes;
}

uint32_t ArgumentReader::ReadInteger(const std::string& text)
{
    const bool digitsOnly =
        text.find_first_not_of("0123456789 \t\v\f\r", text.starts_with('-') ? 1 : 0) == std::string::npos;
    // A minus counts only as the first character: "-5" passes, but a blank before the minus is
    // refused.
    if (!digitsOnly || !IsSigned32(text))
        errors_.Fail("Expected an integer.  Found \"%s\"", text.c_str());
    return static_cast<uint32_t>(ParseSigned(text).value);
}

uint32_t ArgumentReader::ReadParity()
{
    const std::string_view letter = lexer_.GetTokenText();
    if (EqualsIgnoringCase(letter, "N"))
        return ParityCode::kNone;
    if (EqualsIgnoringCase(letter, "O"))
        return ParityCode::kOdd;
    if (EqualsIgnoringCase(letter, "E"))
        return ParityCode::kEven;
    errors_.FailAtToken("Parity must be 'N', 'E', or 'O', not %s");
}

void ArgumentReader::RequireZeroOrOne(uint32_t value)
{
    if (value > 1)
        errors_.Fail("The value must be 0 or 1, not %d", static_cast<int32_t>(value));
}

const IntegerList* ArgumentReader::FinishList()
{
    // For 1, 2, 3 the list holds 3, 2, 1 up to here. A second call would turn it round again.
    std::ranges::reverse(list_);
    return &list_;
}

void ArgumentReader::SkipBlock(int firstToken)
{
    YYSTYPE ignored;
    // Starts at 1 for the brace that is already open, so a first token of '}' ends an empty block
    // at once.
    uint32_t depth = 1;
    for (int token = firstToken; token != TOKEN_YYEOF; token = lexer_.Lex(ignored)) {
        if (token == '{')
            ++depth;
        else if (token == '}' && --depth == 0)
            return;
    }
    errors_.MissingBrace();
}

} // namespace zkvora
