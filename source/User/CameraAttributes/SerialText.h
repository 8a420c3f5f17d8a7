#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The escaped text form of the bytes that serial actions send and expect.
namespace zkvora::SerialText {

/// Turns \r, \n, \\, \(, \) and \x with two hexadecimal digits into their bytes; other escapes give nothing.
std::string Decode(std::string_view text);

/// The reverse of `Decode`, at most four characters per byte. Parentheses are left as they are.
std::string Encode(std::string_view bytes);

/// A text that decodes to the same bytes and that the camera-file scanner reads back unchanged.
std::string ForCameraFile(std::string_view text);

/// Replaces the directive in `bytes` by the value: "%r" and its variants by raw bytes, anything else in the
/// manner of printf. A format that would read anything but this one integer stays as it is.
std::string ExpandDirective(std::string_view bytes, int32_t value);

} // namespace zkvora::SerialText
