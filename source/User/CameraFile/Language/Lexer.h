#pragma once

#include <cstdint>
#include <forward_list>
#include <string>
#include <string_view>

union YYSTYPE;

namespace zkvora {

class ParserMemory;

/// Cuts the text of a camera file into tokens; the rules and the members are in Lexer.l. Free text, single
/// words and waveforms have rules of their own, which a keyword or the parser switches to. One parse owns it,
/// and lexers share nothing.
class Lexer {
public:
    /// `memory` must outlive the lexer.
    Lexer(std::string_view text, ParserMemory& memory);
    Lexer(const Lexer&) = delete;
    Lexer& operator=(const Lexer&) = delete;

    /// The next token, or 0 at the end. A text in `value` lasts as long as the lexer.
    int Lex(YYSTYPE& value) { return Scan(value, scanner_); }

    /// The last token as the file spells it.
    const char* GetTokenText() const;
    uint32_t GetLineNumber() const { return lineNumber_; }
    bool IsAtEndOfInput() const { return endOfInput_; }

    /// Switches to a waveform, whose first token the parser has read already.
    void BeginExpressionOrText(int lookahead);
    /// Ends a waveform.
    void BeginInitial();
    /// Makes the next token a text of letters and digits.
    void StartWord();

private:
    int Scan(YYSTYPE& value, void* yyscanner);
    void Begin(int condition);
    int BeginParenText(int token);
    int StartParenText(int returnCondition);
    int FinishParenText(YYSTYPE& value);

    void* scanner_ = nullptr;
    uint32_t lineNumber_ = 1;
    bool endOfInput_ = false;
    /// The start condition that follows the text being collected.
    int returnCondition_ = 0;
    std::string text_;
    std::forward_list<std::string> texts_;
};

} // namespace zkvora
