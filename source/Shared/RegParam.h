#pragma once

#include <cstdint>

namespace zkvora {

/// The built-in parameters, which the kernel half hands out as strings.
enum class RegParam : uint32_t {
    FpgaXcv200File,
    FpgaXcv216File,
    Dsp9551File,
    ColorSpaceFile,
    Data9557File,
    DataDirectory, ///< Holds the interface and camera files.
    Lut9523File,
    Gain9521File,
    FpgaXc2sFile,
    ProgramDirectory, ///< Also the diagnostics path.
    Data9557V2File,
    FpgaXc2sV2File,
    RoiCompatibilityMode,
    Data9587File,
    PellixFile,
};

namespace Globals {
/// The registry sub-key that holds each board's active interface file.
inline constexpr const char16_t* InterfacesRegKey = u"Interfaces";
} // namespace Globals

} // namespace zkvora
