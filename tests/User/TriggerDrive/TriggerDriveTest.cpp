/*
 * Drives external trigger lines through the board's drive list and compares the route each line
 * ends up with against the expected signal. The fixture turns a drive call into the status it
 * reports, so a test can check both the status and the route read back afterwards. Refused
 * settings must change nothing, and removing one acquisition unit's drives must spare the other's.
 */
#include "User/TriggerDrive/TriggerDriveList.h"
#include "support/OpenedFrameGrabber.h"

namespace zkvora::test {
namespace {

using namespace RouteSource;
using namespace ThirdGenTimingSignals;

class Drives : public OpenedFrameGrabber {
protected:
    TriggerDriveList& List() { return Board().GetTriggerDriveList(); }

    Status Drive(const DriveSettings& settings)
    {
        return StatusOf([&](Status& status) { List().Drive(settings, status); });
    }

    Status DriveExternal(uint32_t line, uint32_t source, Polarity polarity = Polarity::ActiveHigh)
    {
        return Drive({0, TriggerPinType::External, line, source, polarity});
    }
};

TEST_F(Drives, EverySourceIsRoutedInBothSenses)
{
    // Opposite sources share one signal: done is the running signal inverted, and asserted is Low
    // inverted.
    const std::pair<uint32_t, uint32_t> routes[] = {
        {KRO_DRIVE_ACQUISITION_RUNNING, AcquisitionInProgress},
        {KRO_DRIVE_ACQUISITION_DONE, AcquisitionInProgress | kInverted},
        {KRO_DRIVE_UNASSERTED, Low},
        {KRO_DRIVE_ASSERTED, Low | kInverted},
        {KRO_DRIVE_LINE_VALID, LineValid},
        {KRO_DRIVE_FRAME_VALID, FrameValid},
        {KRO_DRIVE_FRAME_START, FrameInProgress},
        {KRO_DRIVE_FRAME_DONE, FrameInProgress | kInverted},
        {KRO_DRIVE_SCALED_ENCODER, kEncoder0},
        {KRO_DRIVE_EXTERNAL_0 + 8, kExternal0 + 8},
        {KRO_DRIVE_KOLB_0 + 6, kKOLB0 + 6},
        {KRO_DRIVE_ISO_IN_0 + 2, kIsoIn0 + 2},
    };
    for (const auto& [source, route] : routes) {
        SCOPED_TRACE(source);
        EXPECT_EQ(DriveExternal(2, source), KRO_SUCCESS);
        EXPECT_EQ(RouteOfExternal(2), route);

        // The log is emptied after the first drive, so a write found below can only come from
        // repeating an identical one.
        bus.ClearLog();
        EXPECT_EQ(DriveExternal(2, source), KRO_SUCCESS);
        EXPECT_TRUE(bus.Writes().empty());

        // The exclusive or also fits sources that are inverted already: KRO_DRIVE_ASSERTED driven
        // active low comes back to plain Low.
        EXPECT_EQ(DriveExternal(2, source, Polarity::ActiveLow), KRO_SUCCESS);
        EXPECT_EQ(RouteOfExternal(2), route ^ kInverted);
    }
    List().Undrive(TriggerPinType::External, 2);
    EXPECT_EQ(RouteOfExternal(2), 0u);
}

TEST_F(Drives, ARefusedDriveLeavesTheLineAsItWas)
{
    DriveExternal(0, KRO_DRIVE_KOLB_0);
    // External 8 and KOLB 6 are accepted in the test above, so 9 and 7 probe just past them.
    for (const uint32_t source : {KRO_DRIVE_DISABLED, 3u, KRO_DRIVE_EXTERNAL_0 + 9, KRO_DRIVE_KOLB_0 + 7})
        EXPECT_EQ(DriveExternal(0, source), KRO_ERR_INVALID_DRIVE_SOURCE);
    EXPECT_EQ(Drive({1, TriggerPinType::External, 0, KRO_DRIVE_SCALED_ENCODER}), KRO_ERR_NO_ENCODER);
    EXPECT_EQ(Drive({0, TriggerPinType::IsolatedInput, 0, KRO_DRIVE_ASSERTED}), KRO_ERR_INVALID_TRIGGER_LINE);
    EXPECT_EQ(DriveExternal(9, KRO_DRIVE_ASSERTED), KRO_ERR_INVALID_TRIGGER_LINE);
    EXPECT_EQ(RouteOfExternal(0), kKOLB0);
}

TEST_F(Drives, AUnitTakesOnlyItsOwnDrivesAlongAndMayLeaveTheirLevels)
{
    const auto driveAll = [&] {
        for (const uint32_t line : {0u, 1u, 2u})
            EXPECT_EQ(Drive({line < 2 ? 1u : 0u, TriggerPinType::External, line, KRO_DRIVE_KOLB_0}),
                      KRO_SUCCESS);
    };
    const auto routes = [&] {
        return std::array{RouteOfExternal(0), RouteOfExternal(1), RouteOfExternal(2)};
    };

    driveAll();
    List().RemoveAcqUnitDrives(1, true);
    EXPECT_EQ(routes(), (std::array{0u, 0u, kKOLB0}));

    Status status = 0;
    Board().GetAttributeMap().SetValue<uint32_t>(KRO_ATTR_PRESERVE_TRIG_DRIVE_IO_STATE, 1, status);
    driveAll();
    List().RemoveAcqUnitDrives(1, true);
    List().RemoveAcqUnitDrives(0, false);
    EXPECT_EQ(routes(), (std::array{kKOLB0, kKOLB0, 0u}));
}

} // namespace
} // namespace zkvora::test
