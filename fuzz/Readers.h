#pragma once

#include <array>
#include <string_view>

namespace zkvora::fuzz {

/// Feeds one input to a file reader, and on to the camera where that is its job. The module must be running.
/// False when the input shows a broken promise; a crash speaks for itself.
struct Reader {
    std::string_view name; ///< Also the folder of its seeds.
    bool (*read)(std::string_view input);
};

extern const std::array<Reader, 4> kReaders;

} // namespace zkvora::fuzz
