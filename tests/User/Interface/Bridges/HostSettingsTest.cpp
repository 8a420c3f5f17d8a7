/*
 * Checks the host calls that deal with settings rather than pixels: the list tracked by an
 * interface, the filtered attribute ids, the stored configuration, pulses and lighting limits. The
 * tests share the HostProgram fixture, whose interface is already open when they begin. Several go
 * through a sequence in which a call is first refused and then accepted, or the reverse, so the
 * order of the steps is part of what they check.
 */
#include "User/Interface/Bridges/HostProgram.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace zkvora::test {
namespace {

using HostSettings = HostProgram;

// A handle points to a pointer to a block that starts with its element count: {3, a, b, c} gives a
// view of a, b and c. The view does not own the block and must not be used once the handle is
// disposed of.
std::span<const uint32_t> ElementsOf(KroHostHandle handle)
{
    const auto* count = static_cast<const uint32_t*>(*handle);
    return {count + 1, *count};
}

TEST_F(HostSettings, InterfaceTracksOneList)
{
    // Nothing is tracked yet, so there is nothing to dispose of.
    EXPECT_EQ(kroDisposeBufList_FD(session), KRO_ERR_INVALID_BUFFER_LIST);
    KroBufferListId second = 0, tracked = 0;
    ASSERT_EQ(kroCreateBufList_FD(session, 2, &list), KRO_SUCCESS);
    // Associating the list that is already tracked must not dispose of it, as the lock shows.
    EXPECT_EQ(kroAssociateBufListWithInterface_FD(session, list), KRO_SUCCESS);
    EXPECT_EQ(kroMemLock(list), KRO_SUCCESS);

    ASSERT_EQ(kroCreateBufList(2, &second), KRO_SUCCESS);
    // Session and interface ids lead to the same tracked list: set through the interface, the
    // second list replaces the one made through the session, which is disposed of.
    EXPECT_EQ(kroAssociateBufListWithInterface_FD(interfaceId, second), KRO_SUCCESS);
    EXPECT_EQ(kroMemLock(list), KRO_ERR_INVALID_BUFFER_LIST);
    EXPECT_EQ(kroGetBufList_FD(session, &tracked), KRO_SUCCESS);
    EXPECT_EQ(tracked, second);
    EXPECT_EQ(kroDisposeBufList_FD(session), KRO_SUCCESS);
    // Asking when nothing is tracked succeeds and gives 0.
    EXPECT_EQ(kroGetBufList_FD(session, &tracked), KRO_SUCCESS);
    EXPECT_EQ(tracked, 0u);

    ASSERT_EQ(kroClose_FD(session, false), KRO_SUCCESS);
    EXPECT_EQ(sim::runtime::RegisteredCleanups(tCleanupMode::WhenProgramStops), 0u);
    // Opened by other means than the environment's own open, so the host's list call does not
    // accept the session.
    Open();
    EXPECT_EQ(kroCreateBufList_FD(session, 2, &list), KRO_ERR_INVALID_INTERFACE);
}

TEST_F(HostSettings, AttributeIdsAreFilteredByTarget)
{
    uint32_t found = 0;
    KroHostHandle ids = nullptr;
    ASSERT_EQ(zkvorauGetFilteredIDs_FD(0, &found, &ids, nullptr), KRO_SUCCESS);
    ASSERT_EQ(found, 1u);
    // Checked first, because the binary searches give meaningful answers only on sorted ids.
    EXPECT_TRUE(std::ranges::is_sorted(ElementsOf(ids)));
    EXPECT_TRUE(std::ranges::binary_search(ElementsOf(ids), KRO_ATTR_ROI_WIDTH));
    EXPECT_FALSE(std::ranges::binary_search(ElementsOf(ids), KRO_ATTR_HSCALE));

    // For a target without ids the call still reports one entry, but its list is empty. Callers
    // must look at the list, not just at the count.
    sim::runtime::SetTargetClassName("Desktop");
    ASSERT_EQ(zkvorauGetFilteredIDs_FD(0, &found, &ids, nullptr), KRO_SUCCESS);
    EXPECT_TRUE(found == 1 && ElementsOf(ids).empty());

    uint32_t enabled = 0;
    // After this call no entry is found, which differs from the one entry with an empty list
    // above.
    EXPECT_EQ(zkvorauConfigureFilter_FD(true, &enabled), KRO_SUCCESS);
    EXPECT_EQ(zkvorauGetFilteredIDs_FD(0, &found, &ids, nullptr), KRO_SUCCESS);
    EXPECT_EQ(found, 0u);
    // The handle stays the caller's to dispose of, even when nothing was found.
    EXPECT_EQ(DSDisposeHandle(ids), 0);
    EXPECT_EQ(zkvorauGetFilteredIDs_FD(0, nullptr, &ids, nullptr), KRO_ERR_INVALID_ARGUMENT);
}

TEST_F(HostSettings, OnlyTheWholeNameOfTheSmartCameraTargetFindsItsIds)
{
    const struct {
        const char* name;
        // The two wrong names differ from the right one in a single letter, one at the end and one
        // near the start, so comparing just a part of the name would let one of them through.
        bool hasIds;
    } cases[] = {{"ZK.RT.SmartCamera", true}, {"ZK.RT.SmartCamerX", false}, {"ZL.RT.SmartCamera", false}};
    for (const auto& each : cases) {
        sim::runtime::SetTargetClassName(each.name);
        uint32_t found = 0;
        KroHostHandle ids = nullptr;
        ASSERT_EQ(zkvorauGetFilteredIDs_FD(0, &found, &ids, nullptr), KRO_SUCCESS);
        ASSERT_EQ(found, 1u) << each.name;
        EXPECT_EQ(ElementsOf(ids).empty(), !each.hasIds) << each.name;
        // `ids` starts as null in each pass, so its handle has to go before the pass ends.
        EXPECT_EQ(DSDisposeHandle(ids), 0);
    }
}

TEST_F(HostSettings, TheFilterIsOnAgainWhenTheModuleIsLoadedAgain)
{
    uint32_t enabled = 0;
    ASSERT_EQ(zkvorauConfigureFilter_FD(true, &enabled), KRO_SUCCESS);
    StopModule();
    StartModule();
    // Neither 0 nor 1, so that the 1 expected below must have been written by the call.
    enabled = 7;
    EXPECT_EQ(zkvorauConfigureFilter_FD(false, &enabled), KRO_SUCCESS);
    EXPECT_EQ(enabled, 1u);
}

TEST_F(HostSettings, ConfigurationReplacesTheCallersString)
{
    char* plain = nullptr;
    // Starts with a string, which the call has to replace rather than extend.
    KroHostHandle text = sim::runtime::NewString("earlier");
    ASSERT_EQ(kroStoreCameraConfigToString(session, &plain), KRO_SUCCESS);
    ASSERT_EQ(kroStoreCameraConfigToString_FD(session, &text), KRO_SUCCESS);
    EXPECT_EQ(sim::runtime::ReadString(text), plain);

    // When no handle can be made, the earlier string is given up too: the caller gets null and not
    // the old text.
    sim::runtime::RefuseHandles(true);
    EXPECT_EQ(kroStoreCameraConfigToString_FD(session, &text), KRO_ERR_OUT_OF_MEMORY);
    EXPECT_EQ(text, nullptr);
}

TEST_F(HostSettings, PulseKeepsItsTimebaseAndGoesWithTheInterface)
{
    KroPulseId pulse = 0;
    // 500000 ticks at 50 MHz are 10 ms each for the delay and the width.
    ASSERT_EQ(kroPulseStart_FD(session, KRO_PULSE_TIMEBASE_50MHZ, 500000, 500000, KRO_SIGNAL_INTERNAL,
                               KRO_INTERNAL_IMMEDIATE, KRO_POLARITY_ACTIVE_HIGH, KRO_SIGNAL_ISO_OUT, 0,
                               KRO_POLARITY_ACTIVE_HIGH, KRO_PULSE_MODE_TRAIN, &pulse),
              KRO_SUCCESS);
    // An update may change the tick counts but not the timebase. The next one, 400000 ticks or 8
    // ms in the same timebase, is accepted.
    EXPECT_EQ(kroPulseUpdate_FD(pulse, session, KRO_PULSE_TIMEBASE_100KHZ, 9, 9), KRO_ERR_INVALID_TIMEBASE);
    EXPECT_EQ(kroPulseUpdate_FD(pulse, session, KRO_PULSE_TIMEBASE_50MHZ, 400000, 400000), KRO_SUCCESS);
    ASSERT_EQ(kroClose_FD(session, true), KRO_SUCCESS);
    // The timebase is right this time, so the refusal is due to the pulse having gone with the
    // interface.
    EXPECT_EQ(kroPulseUpdate_FD(pulse, session, KRO_PULSE_TIMEBASE_50MHZ, 9, 9), KRO_ERR_INVALID_PULSE);
}

TEST_F(HostSettings, LightingLimitsAreCheckedAndRefusedWhileAcquiring)
{
    // No curve point is set yet, and a record without any is invalid whatever its limits.
    KroLightRecord record{.maximumCurrentContinuous = 100.0, .maximumDutyCycleStrobed = 10.0};
    EXPECT_EQ(zkvorauLoadLightingLimits(session, &record), KRO_ERR_INVALID_LIGHT_RECORD);
    // Fills point 0 and raises the count to 1 in one step.
    record.curvePoints[record.curvePointCount++] = {1.0, 200.0};
    // Every ordered comparison with NaN is false, so a check that merely looks for values out of
    // range would let it pass.
    record.maximumCurrentContinuous = std::nan("");
    EXPECT_EQ(zkvorauLoadLightingLimits(session, &record), KRO_ERR_INVALID_LIGHT_CONTINUOUS_CURRENT);
    record.maximumCurrentContinuous = 100.0;
    EXPECT_EQ(zkvorauLoadLightingLimits(session, &record), KRO_SUCCESS);
    EXPECT_EQ(zkvorauLoadLightingLimits(0, &record), KRO_ERR_NOT_SUPPORTED);
    // The record was accepted a moment ago, so the refusal that follows comes from the acquisition
    // alone.
    ASSERT_EQ(kroGrabSetup(session, true), KRO_SUCCESS);
    EXPECT_EQ(zkvorauLoadLightingLimits(session, &record), KRO_ERR_ACQUIRING);
}

} // namespace
} // namespace zkvora::test
