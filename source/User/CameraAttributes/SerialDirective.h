#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zkvora {

/// Replaces the directive in the bytes of a serial command or response by the value: "%r" and its variants by
/// raw bytes, anything else in the manner of printf. A format that would read anything but this one integer
/// stays as it is.
std::string ExpandSerialDirective(std::string_view bytes, int32_t value);

} // namespace zkvora
