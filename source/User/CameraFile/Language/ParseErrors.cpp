/*
 * Turns a parse failure into an error text in the document and a Reported exception, which ends
 * the parse in ParseContext::RunParser. The methods that describe a token all end in Fail, which
 * never returns.
 */
#include "User/CameraFile/Language/ParseErrors.h"

#include "Shared/Allocation.h"
#include "User/CameraFile/Language/Lexer.h"
#include "User/CameraFile/Language/ParseContext.h"

#include <cstdarg>
#include <cstdio>

namespace zkvora {

void ParseErrors::Fail(const char* format, ...)
{
    char message[ParseContext::kMaxErrorLength + 1];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    // Passed as an argument and not as the format, since a token's text may contain percent signs.
    document_.SetError("%s", message);
    throw Reported{};
}

void ParseErrors::FailAtToken(const char* format)
{
    Fail(format, lexer_.GetTokenText());
}

void ParseErrors::Unexpected(const char* expectation, const char* format)
{
    if (lexer_.IsAtEndOfInput())
        Fail("Premature end of file.  %s", expectation);
    FailAtToken(format);
}

void ParseErrors::MissingBrace()
{
    if (lexer_.IsAtEndOfInput())
        Fail("Missing one or more '}' at the end of the file");
    FailAtToken("Expected '}'.  Found %s");
}

void ParseErrors::StopUnless(bool succeeded)
{
    // Writes no text itself, so the failed call must have set one already.
    if (!succeeded)
        throw Reported{};
}

void ParseErrors::StopIfOutOfMemory(Status status, const char* message)
{
    if (!IsOutOfMemory(status))
        return;
    document_.NoteLackOfMemory();
    Fail("%s", message);
}

} // namespace zkvora
