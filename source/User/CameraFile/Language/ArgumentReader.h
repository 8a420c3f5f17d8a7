#pragma once

#include "Shared/Records/TapGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zkvora {

class Lexer;
class ParseErrors;

using IntegerList = std::vector<uint32_t>;

/// An integer as the file writes it. Integer fields take the 32-bit word, so -1 and 4294967295 are alike
/// there; a decimal field keeps the sign.
struct IntegerLiteral {
    uint32_t word;
    bool negative;

    constexpr double AsReal() const
    {
        return negative ? -static_cast<double>(0U - word) : static_cast<double>(word);
    }
};

constexpr TapDirection StartCorner(bool right, bool top)
{
    if (right)
        return top ? TapDirection::RightTop : TapDirection::RightBottom;
    return top ? TapDirection::LeftTop : TapDirection::LeftBottom;
}

/// Reads the arguments that the grammar alone cannot: texts and identifiers that stand for a value, lists,
/// and blocks that are skipped. A bad one ends the parse. One parse owns it.
class ArgumentReader {
public:
    ArgumentReader(Lexer& lexer, ParseErrors& errors) : lexer_(lexer), errors_(errors) {}

    bool ReadYesOrNo(const std::string& text);
    uint32_t ReadInteger(const std::string& text);
    /// From the identifier that was the last token.
    uint32_t ReadParity();
    void RequireZeroOrOne(uint32_t value);

    /// The grammar hands a list over from its last element to its first. It lasts until the next one starts.
    void StartList(uint32_t last) { list_.assign(1, last); }
    void PrependToList(uint32_t value) { list_.push_back(value); }
    const IntegerList* FinishList();

    /// Reads up to the brace that closes the open block, whose first token has been read.
    void SkipBlock(int firstToken);

private:
    Lexer& lexer_;
    ParseErrors& errors_;
    IntegerList list_;
};

} // namespace zkvora
