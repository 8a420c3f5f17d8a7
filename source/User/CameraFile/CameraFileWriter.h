#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zkvora {

/// Collects the text of a camera file in memory, so that the file on disk is touched only once the whole text
/// is known to be readable. Every `Print` operation of the document, its sections, attributes and actions
/// writes through one. It belongs to the call that stores the file and has no lock.
class CameraFileWriter {
public:
    explicit CameraFileWriter(uint32_t level = 0) : level_(level) {}

    /// Writes one line at the current level, three blanks per level.
    void Line(std::string_view text);
    /// Writes "keyword (argument)" with the argument as it stands.
    void Statement(std::string_view keyword, std::string_view argument);
    /// Writes "keyword (text)" with a free text, escaped by `EscapeText`.
    void TextStatement(std::string_view keyword, std::string_view text);
    /// Writes "header {" and goes one level in.
    void Open(std::string_view header);
    /// Goes one level out and writes "}".
    void Close();

    /// Returns "(name)" for a text that callers look things up by. Escapes stay in a text when it is read, so
    /// escaping would rename it: a name that cannot stand between parentheses marks the whole text
    /// unreadable.
    std::string Name(std::string_view name);
    /// Marks the text as one that the parser would not read back; the store then refuses it.
    void MarkUnreadable() { readable_ = false; }
    bool IsReadable() const { return readable_; }

    const std::string& Text() const { return text_; }

    /// Puts a backslash before every bare ")" and a blank after a final backslash.
    static std::string EscapeText(std::string_view text);
    /// "%f" in the "C" form. The language has no word for infinity or NaN: they become the nearest number and
    /// 0.
    static std::string FormatFinite(double value, int decimals = 6);
    /// That form, or as many digits as it takes when that form would read back as another number.
    static std::string FormatReal(double value);

private:
    std::string text_;
    uint32_t level_;
    bool readable_ = true;
};

} // namespace zkvora
