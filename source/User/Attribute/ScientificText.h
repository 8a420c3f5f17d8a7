#pragma once

#include <charconv>

namespace zkvora {

/// A number as "%.*e" prints it, but with a decimal point whatever the application's locale.
class ScientificText {
public:
    ScientificText(double value, int precision)
    {
        std::to_chars(text_, text_ + sizeof(text_) - 1, value, std::chars_format::scientific, precision);
    }

    const char* CStr() const { return text_; }

private:
    char text_[32] = {};
};

} // namespace zkvora
