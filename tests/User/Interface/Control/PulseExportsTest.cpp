/*
 * Starts a pulse gated by an isolated input and counts how often the output answers three gate
 * edges, once per pulse mode. The encoder is the pulse's clock, so no real time is involved.
 */
#include "support/OpenCamera.h"

namespace zkvora::test {
namespace {

constexpr uint32_t kHigh = KRO_POLARITY_ACTIVE_HIGH;

using PulseModes = OpenCamera;

// Counted in encoder steps, a pulse goes no further than the test turns the encoder.
TEST_F(PulseModes, ARearmedPulseAnswersEveryGateEdgeAndASingleOneOnlyTheFirst)
{
    const struct {
        uint32_t mode;
        uint32_t pulses;
    } cases[] = {{KRO_PULSE_MODE_SINGLE, 1}, {KRO_PULSE_MODE_REARMED, 3}};
    KroPulseId previous = 0;
    for (const auto& [mode, expected] : cases) {
        KroPulseId pulse = 0;
        ASSERT_EQ(kroPulseCreate2(KRO_PULSE_TIMEBASE_SCALED_ENCODER, 1, 1, KRO_SIGNAL_ISO_IN, 0, kHigh,
                                  KRO_SIGNAL_ISO_OUT, 0, kHigh, mode, &pulse),
                  KRO_SUCCESS);
        // There is no earlier id to compare with on the first pass.
        if (previous != 0) {
            EXPECT_EQ(pulse - previous, 5576u) << "ids of pulses made one after the other";
        }
        previous = pulse;
        ASSERT_EQ(kroPulseStart(pulse, session), KRO_SUCCESS);

        uint32_t pulses = 0;
        for (int edge = 0; edge < 3; ++edge) {
            sim::Camera().SetIsolatedInput(0, true);
            // The pulse has a delay of one count and a width of one: the first turn raises the
            // output, the second ends it.
            sim::Camera().TurnEncoder(1);
            pulses += sim::Camera().IsolatedOutput(0) ? 1 : 0;
            sim::Camera().TurnEncoder(1);
            EXPECT_FALSE(sim::Camera().IsolatedOutput(0)) << "a pulse is one count wide";
            // The input has to fall again, or the next round would bring no rising edge.
            sim::Camera().SetIsolatedInput(0, false);
        }
        EXPECT_EQ(pulses, expected) << "mode " << mode;
        EXPECT_EQ(kroPulseDispose(pulse), KRO_SUCCESS);
    }
}

} // namespace
} // namespace zkvora::test
