// The paths of an acquisition unit that the smart camera's own hardware never takes.

#include "Shared/Records/AcquisitionData.h"
#include "User/Buffer/BufferManager.h"
#include "support/BoardDouble.h"

#include <chrono>

namespace zkvora::test {
namespace {

using enum ExecutionState;

class OtherHardware : public OpenedDouble {
protected:
    // Directs the acquisition to the board's own memory of ramSize bytes and configures a ring of
    // two frames. Tests pass 2 * kFrameBytes, the smallest size that holds both.
    void AcquireOnboard(uint32_t ramSize)
    {
        OverrideAttribute<Bool32>(Unit(), KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY, false);
        OverrideAttribute(Unit(), KRO_ATTR_RAMSIZE, ramSize);
        ConfigureRing(2);
    }

    // Asks for buffer 0 with OverwriteMode::Fail and returns only the status. The buffer number
    // and index that the unit hands back are dropped.
    Status Grab(void* destination)
    {
        BufferNumber actual;
        uint32_t index = 0;
        return StatusOf([&](Status& status) {
            Unit().Grab(BufferNumber(0), destination, actual, index, OverwriteMode::Fail, status);
        });
    }

    // One frame at one byte per pixel, 307200 bytes.
    static constexpr uint32_t kFrameBytes = 640 * 480;
};

TEST_F(OtherHardware, PassesThroughOnboardMemoryAreCountedWithoutWrapping)
{
    OverrideAttribute(Unit(), KRO_ATTR_RAMSIZE, 3000);
    ASSERT_EQ(Set(KRO_ATTR_MAX_BUF_LIST_ITER, 4), KRO_SUCCESS);
    struct Case {
        uint64_t frameBytes;
        bool loops;
        bool toSystemMemory;
        uint32_t frames;
        Status status = KRO_SUCCESS;
    };
    // Three buffers share 3000 bytes. Frames of 1000 just fit; at 1001 they need 3003, which is an
    // error on board but a window of 0 when the target is system memory. Three times 0x55555556 is
    // 0x100000002, which 32 bits would cut to 2 and take for a fit. Frames of 100 would allow 10
    // passes but are capped at the 4 set above, giving 12; frames of 400 allow 2 whole passes,
    // giving 6. A frame size of 0 must not be divided by and yields one pass.
    const Case cases[] = {
        {1000, true, false, 3},   {1001, true, false, 0, KRO_ERR_ONBOARD_MEMORY_TOO_SMALL},
        {1001, true, true, 0},    {0x55555556, true, true, 0},
        {100, false, true, 3},    {100, true, true, 4 * 3},
        {400, true, true, 2 * 3}, {0, true, true, 3},
    };
    for (const Case& c : cases) {
        Status status = KRO_SUCCESS;
        EXPECT_EQ(Unit().CalcAcquisitionWindow(c.frameBytes, 3, c.loops, c.toSystemMemory, status), c.frames)
            << c.frameBytes;
        EXPECT_EQ(status, c.status);
    }
}

TEST_F(OtherHardware, SingleFieldAcquisitionTakesTheStartField)
{
    ASSERT_EQ(GoTo(Validated), KRO_SUCCESS);
    OverrideAttribute(Unit(), KRO_ATTR_ACQUIRE_FIELD, 3);
    OverrideAttribute(Unit(), KRO_ATTR_START_FIELD, 1);
    for (const uint32_t wholeFrames : {0u, 1u}) {
        OverrideAttribute(Unit(), KRO_ATTR_FRAME_FIELD_USER_ONLY, wholeFrames);
        AcquisitionData data;
        ASSERT_EQ(StatusOf([&](Status& s) { Unit().GetAcquisitionData(data, s); }), KRO_SUCCESS);
        // With the flag at 0 the record carries mode 1 and the override; with the flag at 1 it
        // carries mode 2 and no override. The acquire field of 3 reaches the record in neither
        // case.
        EXPECT_EQ(data.acquireFieldMode, wholeFrames ? 2u : 1u);
        EXPECT_EQ(data.fieldUserOnlyOverride, !wholeFrames);
    }
}

TEST_F(OtherHardware, RunWaitsOutTheCamerasConfigurationDelay)
{
    constexpr std::chrono::milliseconds kDelay(50);
    OverrideAttribute(Unit(), KRO_ATTR_CONFIG_DELAY, kDelay.count());
    ConfigureRing(2);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(GoTo(Running), KRO_SUCCESS);
    // Only the lower bound is checked, so a slow machine cannot fail the test. The measured time
    // covers the whole walk up to Running.
    EXPECT_GE(std::chrono::steady_clock::now() - start, kDelay);
}

TEST_F(OtherHardware, HoldingBufferLastsAsLongAsTheBoardIsConfigured)
{
    // One byte less than two frames need, 614399 instead of 614400. The refused configuration must
    // not leave a holding buffer behind.
    AcquireOnboard(2 * kFrameBytes - 1);
    EXPECT_EQ(GoTo(BoardConfigured), KRO_ERR_ONBOARD_MEMORY_TOO_SMALL);
    EXPECT_EQ(Unit().GetOnboardBuffer(), 0u);

    AcquireOnboard(2 * kFrameBytes);
    ASSERT_EQ(GoTo(BoardConfigured), KRO_SUCCESS);
    const uintptr_t holding = Unit().GetOnboardBuffer();
    EXPECT_NE(holding, 0u);
    // Stepping down from BoardConfigured releases the buffer that the unit allocated. FreeBuffer
    // then returns false, as there is nothing left at that address to free.
    ASSERT_EQ(GoTo(Validated), KRO_SUCCESS);
    EXPECT_EQ(Unit().GetOnboardBuffer(), 0u);
    EXPECT_FALSE(FreeBuffer(holding));
}

// The hardware keeps the holding buffer that its configuration was given, so a new one steps the unit down
// first; and the release frees only a buffer that the unit allocated itself.
TEST_F(OtherHardware, AHoldingBufferNamedOnAConfiguredUnitTakesEffectAtTheNextConfiguration)
{
    BufferManager& manager = *BufferManager::Instance();
    Status status = KRO_SUCCESS;
    const uintptr_t mine = manager.Allocate(kFrameBytes, false, &Unit(), status);
    ASSERT_EQ(status, KRO_SUCCESS);
    AcquireOnboard(2 * kFrameBytes);
    ASSERT_EQ(GoTo(BoardConfigured), KRO_SUCCESS);
    const uintptr_t own = Unit().GetOnboardBuffer();
    ASSERT_NE(own, 0u);

    // Naming another buffer takes the unit down to Initialized at once and so releases its own
    // buffer, while the new one is used only from the next configuration on.
    EXPECT_EQ(Set<tUPtr>(KRO_ATTR_ONBOARD_HOLDING_BUFFER_PTR, mine), KRO_SUCCESS);
    EXPECT_EQ(State(), Initialized);
    EXPECT_NE(manager.StateOf(own), BufferManager::State::Live);
    // The step down to Initialized also let go of the buffer list, so a ring has to be configured
    // again before the climb.
    ConfigureRing(2);
    ASSERT_EQ(GoTo(BoardConfigured), KRO_SUCCESS);
    EXPECT_EQ(Unit().GetOnboardBuffer(), mine);
    // The caller's buffer outlives the step down and stays named for later configurations. It is
    // still the caller's to free, which the last line does.
    ASSERT_EQ(GoTo(Initialized), KRO_SUCCESS);
    EXPECT_EQ(manager.StateOf(mine), BufferManager::State::Live);
    EXPECT_EQ(Unit().GetOnboardBuffer(), mine);
    EXPECT_TRUE(FreeBuffer(mine));
}

// The transfers wrote into the placeholder, which names no memory, as into the caller's own.
TEST_F(OtherHardware, TheOnboardPlaceholderIsRefusedAsAHoldingBufferAtTheConfiguration)
{
    // The setter accepts the placeholder; the refusal comes only with the step to BoardConfigured.
    ASSERT_EQ(StatusOf([&](Status& s) { Unit().SetOnboardBuffer(kOnboardPlaceholder, s); }), KRO_SUCCESS);
    AcquireOnboard(2 * kFrameBytes);
    EXPECT_EQ(GoTo(BoardConfigured), KRO_ERR_INVALID_ARGUMENT);
}

TEST_F(OtherHardware, OnboardImageIsCopiedFromTheCallersHoldingBuffer)
{
    // The two vectors start with different contents, 7 and 0, so their equality after the grab
    // proves that the whole frame was copied.
    const std::vector<uint8_t> holding(kFrameBytes, 7);
    std::vector<uint8_t> copy(kFrameBytes);
    ASSERT_EQ(
        StatusOf([&](Status& s) { Unit().SetOnboardBuffer(reinterpret_cast<uintptr_t>(holding.data()), s); }),
        KRO_SUCCESS);
    AcquireOnboard(2 * kFrameBytes);
    ASSERT_EQ(GoTo(Running), KRO_SUCCESS);

    BufferNumber requested(0);
    BufferNumber actual;
    uint32_t index = 0;
    // An onboard acquisition has no buffer in system memory to lend out, so extraction is refused,
    // whereas a grab copies and is allowed.
    EXPECT_EQ(
        StatusOf([&](Status& s) { Unit().ExtractBuffer(requested, actual, index, OverwriteMode::Fail, s); }),
        KRO_ERR_ACQUIRING_ONBOARD);

    // Buffer 0 is marked as acquired by hand. With OverwriteMode::Fail the grab below needs a
    // finished buffer to choose.
    Unit().lastBuffer = BufferNumber(0);
    EXPECT_EQ(Grab(copy.data()), KRO_SUCCESS);
    EXPECT_TRUE(copy == holding);

    ASSERT_EQ(GoTo(Initialized), KRO_SUCCESS);
    // The address survives the step down because the caller named it; a buffer of the unit's own
    // would be gone by now.
    EXPECT_EQ(Unit().GetOnboardBuffer(), reinterpret_cast<uintptr_t>(holding.data()));
}

TEST_F(OtherHardware, CopyToPhysicalMemoryTakesOnlyTheWholeRegionWithinReach)
{
    ASSERT_EQ(Set<Bool32>(KRO_ATTR_COPY_TO_PHYS, true), KRO_SUCCESS);
    AcquireOnboard(2 * kFrameBytes);
    ASSERT_EQ(GoTo(Running), KRO_SUCCESS);
    Unit().lastBuffer = BufferNumber(0);

    // The last start address from which a frame ends within 32 bits: 0x100000000 - 0x4B000 =
    // 0xFFFB5000, with its final byte at 0xFFFFFFFF. One byte further on, the frame would end at 4
    // GB, and the copy is refused.
    const uintptr_t lastFit = 0xFFFFFFFF - kFrameBytes + 1;
    EXPECT_EQ(Grab(reinterpret_cast<void*>(lastFit)), KRO_SUCCESS);
    EXPECT_EQ(Grab(reinterpret_cast<void*>(lastFit + 1)), KRO_ERR_ADDRESS_ABOVE_4GB);
    EXPECT_EQ(StatusOf([&](Status& s) {
                  // 479 of the 480 lines make a partial region, which this kind of copy does not
                  // take.
                  Unit().CopyAreaByIndex(0, Rect::Of({.width = 640, .height = 479}), nullptr, 640, s);
              }),
              KRO_ERR_INVALID_OPERATION);
}

TEST_F(OtherHardware, VariableHeightCopyEndsWithTheAcquiredLines)
{
    OverrideAttribute<Bool32>(Unit(), KRO_ATTR_VHA_MODE, true);
    ConfigureSequence(2);
    ASSERT_EQ(GoTo(Running), KRO_SUCCESS);
    Unit().lastBuffer = BufferNumber(0);

    // A board without a device reports no lines.
    std::vector<uint8_t> copy(kFrameBytes, 7);
    EXPECT_EQ(Grab(copy.data()), KRO_SUCCESS);
    // The filler of 7 survives only if the grab succeeds without copying a line, which is what an
    // acquired height of zero calls for.
    EXPECT_EQ(copy.front(), 7);
}

TEST_F(OtherHardware, SerialLineNeedsAPortAndTellsTheModulesOwnCodes)
{
    uint8_t bytes[4] = {};
    uint32_t count = 0;
    const auto read = [&](Status& s) {
        // SerialRead takes the room in the buffer through count and returns the bytes received in
        // it, so count has to be set anew before each call.
        count = sizeof bytes;
        Unit().SerialRead(bytes, count, 0, false, true, s);
    };
    EXPECT_EQ(StatusOf(read), KRO_ERR_NO_SERIAL_PORT);

    OverrideAttribute<Bool32>(Unit(), KRO_ATTR_HAS_SERIAL_PORT, true);
    OverrideAttribute<std::string>(Unit(), KRO_ATTR_SERIAL_TERM_STRING, "\\r");
    for (const uint32_t id :
         {KRO_ATTR_UART_BAUD, KRO_ATTR_UART_STOP_BITS, KRO_ATTR_UART_DATA_BITS, KRO_ATTR_UART_PARITY,
          KRO_ATTR_UART_TEST_MODE_ENABLE, KRO_ATTR_UART_DTR_STATIC_HIGH, KRO_ATTR_UART_RTS_STATIC_HIGH})
        OverrideAttribute(Unit(), id, 1);
    // The serial settings are overridden before this step, so that they are in place when the unit
    // reaches Initialized.
    ASSERT_EQ(GoTo(Initialized), KRO_SUCCESS);
    EXPECT_EQ(StatusOf([&](Status& s) { Unit().SerialFlush(true, s); }), KRO_SUCCESS);
    // The timeout is 0 and nothing was sent, so the read ends at once with the timeout code and a
    // count of 0.
    EXPECT_EQ(StatusOf(read), KRO_ERR_SERIAL_READ_TIMEOUT);
    EXPECT_EQ(count, 0u);
}

} // namespace
} // namespace zkvora::test
