/*
 * Checks that environment variables become simulator options, and that a bad value gives no
 * options and an error text naming the variable.
 */
#include "Camera/Environment.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace zkvora::sim {
namespace {

std::optional<Options> OptionsWith(const char* name, const char* value)
{
    // The variable exists just for this one call, so that no setting leaks into the next case.
    setenv(name, value, 1);
    const std::optional<Options> options = OptionsFromEnvironment();
    unsetenv(name);
    return options;
}

TEST(Environment, VariablesChooseTheHardware)
{
    EXPECT_EQ(OptionsWith("ZKSIM_CAMERAS", "0")->cameras, 0U);
    EXPECT_EQ(OptionsWith("ZKSIM_SENSOR", "2")->sensor, Sensor::Sxga);
    EXPECT_EQ(OptionsWith("ZKSIM_SCENE", "ramp")->scene, Scene::Ramp);
    EXPECT_EQ(OptionsWith("ZKSIM_PACING", "off")->pacing, Pacing::Off);
}

TEST(Environment, BadValueIsNamedAndGivesNoCamera)
{
    // "2x" begins with a good number, so a parser that stops at the first odd character would let
    // it through.
    for (const auto& [name, value] : {std::pair{"ZKSIM_CAMERAS", "2x"}, std::pair{"ZKSIM_CAMERAS", "-1"},
                                      std::pair{"ZKSIM_SENSOR", "1"}, std::pair{"ZKSIM_SCENE", "moon"}}) {
        // Capturing must end before the next round starts it again, hence an EXPECT between the
        // two, which carries on after a failure.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(OptionsWith(name, value));
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr(name));
    }
}

} // namespace
} // namespace zkvora::sim
