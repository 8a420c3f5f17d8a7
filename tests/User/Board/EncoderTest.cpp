/*
 * Drives the encoder manager of an opened frame grabber and checks both its answers and the
 * register writes that reach the simulated bus. Settings are kept per encoder and written once a
 * unit configures it; from then on a change goes to the hardware at once. Units can share a
 * counter, which runs until the last of them lets go. The final test swaps in a counter of its own
 * to see that a refused setting is undone.
 */
#include "User/Board/Encoder/EncoderManager.h"
#include "support/OpenedFrameGrabber.h"

namespace zkvora::test {
namespace {

using namespace Registers::ThirdGenFPGA;

class Encoder : public OpenedFrameGrabber {
protected:
    EncoderManager& Manager() { return Board().GetEncoderManager(); }

    /// The writes to a register since the last look.
    size_t NewWrites(uint32_t offset)
    {
        // Clears the whole log and not just this register's entries, so a second call for another
        // register would no longer find its earlier writes.
        const size_t count = bus.WritesTo(offset).size();
        bus.ClearLog();
        return count;
    }

    Status status = 0;
};

TEST_F(Encoder, SettingsWaitForTheEnableAndThenApplyLive)
{
    bus.ClearLog();
    Manager().SetPhaseAPolarity(0, Polarity::ActiveLow, status);
    Manager().SetDivideFactor(0, 4, status);
    Manager().ResetPosition(0, status);
    // The hardware counter already shows 77, yet the position reads as 0 until a unit has enabled
    // the encoder.
    bus.Poke(QuadratureCounterValueLow::Offset, 77);
    EXPECT_EQ(Manager().GetPosition(0, status), 0u);
    EXPECT_TRUE(bus.Writes().empty());

    Manager().ConfigureEncoder(0, status);
    EXPECT_TRUE(bus.Peek(QuadratureControl::Offset) & QuadratureControl::InvertPhaseA);
    EXPECT_EQ(NewWrites(QuadratureScaleValue::Offset), 1u);
    EXPECT_EQ(Manager().GetPosition(0, status), 77u);

    // Both values are already in force, so setting them again must not write anything. The log is
    // empty at this point because NewWrites cleared it.
    Manager().SetPhaseAPolarity(0, Polarity::ActiveLow, status);
    Manager().SetDivideFactor(0, 4, status);
    EXPECT_TRUE(bus.Writes().empty());

    Manager().SetPhaseBPolarity(0, Polarity::ActiveLow, status);
    Manager().SetCountingMode(0, KRO_ENCODER_COUNTING_ALTERNATE, status);
    Manager().SetFilter(0, false, status);
    // Polarity and counting mode share one control register, so both bits are checked together:
    // setting the second must not clear the first.
    constexpr uint32_t kChanged = QuadratureControl::InvertPhaseB | QuadratureControl::AlternateCounting;
    EXPECT_EQ(bus.Peek(QuadratureControl::Offset) & kChanged, kChanged);
    EXPECT_FALSE(bus.Peek(TriggerLineFiltering::Offset) & TriggerLineFiltering::EncoderPhases);
    EXPECT_EQ(status, KRO_SUCCESS);

    EXPECT_EQ(StatusOf([&](Status& s) { Manager().SetDivideFactor(0, 0, s); }),
              KRO_ERR_INVALID_ENCODER_DIVIDER);
    // The refused factor of 0 leaves the earlier 4 in place.
    EXPECT_EQ(Manager().GetDivideFactor(0, status), 4u);
}

TEST_F(Encoder, TwoUnitsShareOneCounter)
{
    const BoardRef second = Board().OpenUnit(1, status);
    Manager().ConfigureEncoder(0, status);
    bus.ClearLog();
    Manager().ConfigureEncoder(1, status);
    EXPECT_EQ(NewWrites(TriggerLineFiltering::Offset), 0u) << "the counter is configured once";

    // Unit 0 lets go while unit 1 still uses the counter. It keeps running, and its position can
    // even be read through unit 0.
    Manager().UnconfigureEncoder(0, status);
    bus.Poke(QuadratureCounterValueLow::Offset, 5);
    EXPECT_FALSE(Manager().GetEncoderEnable(0, status));
    EXPECT_EQ(Manager().GetPosition(0, status), 5u);

    // Closing the unit gives up its use without an explicit unconfigure. That was the last one, so
    // the position falls back to 0.
    second->CloseAcqUnit(1, true, status);
    EXPECT_EQ(Manager().GetPosition(0, status), 0u);
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(Encoder, AUnitWithoutOneGetsAnErrorAndTheDefaults)
{
    // Getters return a usable default along with the error, so a caller that looks at the status
    // late still has a valid value.
    EXPECT_EQ(Manager().GetDivideFactor(1, status), 1u);
    EXPECT_EQ(status, KRO_ERR_NO_ENCODER);
    EXPECT_FALSE(Manager().GetFilter(1, status));
    EXPECT_EQ(Manager().GetPhaseAPolarity(1, status), Polarity::ActiveHigh);
    EXPECT_EQ(StatusOf([&](Status& s) { Manager().ConfigureEncoder(63, s); }), KRO_ERR_NO_ENCODER);
}

/// A counter that takes settings only by being configured anew, and cannot be configured without its filter.
class PlainCounter : public EncoderCounter {
public:
    using EncoderCounter::EncoderCounter;

    uint64_t GetPosition(Status&) override { return 0; }
    bool IsGetPositionSupported() const override { return false; }
    bool IsPhaseBPolarityValid(Polarity) const override { return false; }
    void ResetPosition(Status&) override {}
    void Unconfigure(Status&) override { configured = false; }
    void Configure(Status& status) override
    {
        // Drops the configured state before it reports the refusal, so after a failed attempt only
        // another Configure with the old settings makes it true again.
        configured = settings.filter;
        if (!configured)
            SetError(status, KRO_ERR_NOT_SUPPORTED);
    }

    bool configured = false;
};

TEST_F(Encoder, ARefusedSettingLeavesTheCounterAsItWas)
{
    auto owned = std::make_unique<PlainCounter>(Manager());
    // Moving the owning pointer does not move the counter, so the reference stays valid for as
    // long as the manager keeps it.
    const PlainCounter& counter = *owned;
    Manager().SetCounter(std::move(owned), status);
    Manager().ConfigureEncoder(0, status);

    EXPECT_EQ(StatusOf([&](Status& s) { Manager().SetFilter(0, false, s); }), KRO_ERR_NOT_SUPPORTED);
    // The refused attempt set this to false. It is true again only because the manager restored
    // the filter and configured the counter once more.
    EXPECT_TRUE(counter.configured);
    EXPECT_TRUE(Manager().GetFilter(0, status));
    EXPECT_EQ(StatusOf([&](Status& s) { Manager().SetPhaseBPolarity(0, Polarity::ActiveLow, s); }),
              KRO_ERR_INVALID_ENCODER_POLARITY);
    EXPECT_EQ(StatusOf([&](Status& s) { Manager().GetPosition(0, s); }),
              KRO_ERR_ENCODER_POSITION_UNAVAILABLE);
}

} // namespace
} // namespace zkvora::test
