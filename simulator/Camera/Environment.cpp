/*
 * Turns environment variables into simulator options by walking one table whose rows hold a name,
 * the wording for the error line and a parser. Each parser writes its own field of a shared
 * Options and returns false for a text it refuses. The first refusal ends the walk without a
 * result, so a half-filled Options never reaches the caller.
 */
#include "Camera/Environment.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace zkvora::sim {
namespace {

constexpr uint32_t kMostCameras = 64;

template <class T>
struct Choice {
    std::string_view word;
    T value;
};

template <class T>
bool Choose(std::string_view text, T& result, Choice<T> first, Choice<T> second)
{
    // An unknown word stores the second value too, which has no effect because the false result
    // makes the caller drop the whole Options.
    result = text == first.word ? first.value : second.value;
    return text == first.word || text == second.word;
}

bool ParseCameraCount(std::string_view text, Options& options)
{
    const auto [end, error] = std::from_chars(text.begin(), text.end(), options.cameras);
    // Requiring the parse to reach the end refuses "3x", which from_chars alone would take as 3.
    return error == std::errc() && end == text.end() && options.cameras <= kMostCameras;
}

constexpr struct {
    const char* name;
    const char* expected;
    bool (*parse)(std::string_view, Options&);
} kVariables[] = {
    {"ZKSIM_CAMERAS", "a number from 0 to 64", ParseCameraCount},
    {"ZKSIM_SENSOR", "0 (640x480) or 2 (1280x1024)",
     [](std::string_view text, Options& o) {
         return Choose(text, o.sensor, {"0", Sensor::Vga}, {"2", Sensor::Sxga});
     }},
    {"ZKSIM_SCENE", "chart or ramp",
     [](std::string_view text, Options& o) {
         return Choose(text, o.scene, {"chart", Scene::Chart}, {"ramp", Scene::Ramp});
     }},
    {"ZKSIM_PACING", "on or off",
     [](std::string_view text, Options& o) {
         return Choose(text, o.pacing, {"on", Pacing::Timed}, {"off", Pacing::Off});
     }},
};

} // namespace

std::optional<Options> OptionsFromEnvironment()
{
    Options options;
    for (const auto& variable : kVariables) {
        const char* const text = std::getenv(variable.name);
        // An unset or empty variable keeps its default, since its parser does not run.
        if (!text || *text == '\0' || variable.parse(text, options))
            continue;
        std::fprintf(stderr, "zkvora: %s is \"%s\" but must be %s; no camera is simulated\n", variable.name,
                     text, variable.expected);
        return std::nullopt;
    }
    return options;
}

} // namespace zkvora::sim
