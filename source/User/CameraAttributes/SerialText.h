#pragma once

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

} // namespace zkvora::SerialText
