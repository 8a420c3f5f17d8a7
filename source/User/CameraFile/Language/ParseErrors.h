#pragma once

#include "Shared/Status.h"

namespace zkvora {

class Lexer;
class ParseContext;

/// Reports the error that ends a parse: puts its message into the document and throws `Reported`, which
/// ParseContext::Parse catches. One parse owns it.
class ParseErrors {
public:
    struct Reported {};

    ParseErrors(ParseContext& document, const Lexer& lexer) : document_(document), lexer_(lexer) {}

    [[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// The "%s" of `format` stands for the last token.
    [[noreturn]] void FailAtToken(const char* format);
    /// The last token cannot stand here. At the end of the file there is none to show, and `expectation`
    /// says what is missing.
    [[noreturn]] void Unexpected(const char* expectation, const char* format);
    [[noreturn]] void MissingBrace();

    /// For an operation of the document that has set its own message.
    void StopUnless(bool succeeded);
    /// Other failures of a camera action or attribute leave the statement without effect.
    void StopIfOutOfMemory(Status status, const char* message = "Out of memory.");

private:
    ParseContext& document_;
    const Lexer& lexer_;
};

} // namespace zkvora
