/*
 * Loads camera file text into an opened unit and checks what the unit then holds. The fixture
 * parses text into a Document, applies it through LoadConfiguration, and reads the result back as
 * attributes or by storing the unit into an empty Document. Each test gets a newly opened unit,
 * and within a test the loads build on one another, so their order matters.
 */
#include "User/CameraAttributes/CameraActionList.h"
#include "User/CameraFile/Description/BoardModels.h"
#include "User/TriggerDrive/AcquisitionTriggerList.h"
#include "support/CameraText.h"
#include "support/OpenedUnit.h"

#include <gmock/gmock.h>

namespace zkvora::test {
namespace {

using testing::HasSubstr;

class DocumentOnUnit : public OpenedUnit {
protected:
    Status Load(ParseContext& document)
    {
        return StatusOf([&](Status& status) { document.LoadConfiguration(&Unit(), status); });
    }

    // The section type has to suit the opened unit: a file without a section for it ends in
    // KRO_ERR_INVALID_FILE.
    Status LoadSection(const std::string& statements)
    {
        Document document(SectionText(statements, "96xx"));
        return Load(document);
    }

    std::string Stored()
    {
        Document document;
        EXPECT_EQ(StatusOf([&](Status& status) { document.StoreConfiguration(&Unit(), status); }), 0);
        return document.Text();
    }

    // GoogleTest still calls TearDown after the test body, so each TearDown here needs its SetUp.
    void Reopen()
    {
        TearDown();
        SetUp();
    }
};

TEST_F(DocumentOnUnit, AConfigurationSurvivesStoreAndLoadIntoAFreshUnit)
{
    Document document(CameraText(
        "Model (M 1) InterfaceInfo (96xx) { AcquisitionWindow (16, 8, 320, 240) FrameTimeout (1234) "
        "SensorData { Gain (7) } AcquisitionTriggers { Trigger (IsoIn, 0, Low, Buffer, 1.5, Milliseconds) } "
        "} "
        "CameraReset { Action (Serial) { Delay (1) } } Attribute (A) { Value (List) { Name (v) {} } }"));
    ASSERT_EQ(Load(document), 0);
    const std::string stored = Stored();
    for (const char* statement :
         {"Model (M 1)", "AcquisitionWindow (16, 8, 320, 240)", "FrameTimeout (1234)", "Gain (7)",
          "Trigger (IsoIn, 0, Low, Buffer, 1.500000, Milliseconds)", "Delay (1)", "Name (v)"})
        EXPECT_THAT(stored, HasSubstr(statement));

    Reopen();
    // Without this check a unit that kept its state would pass the comparison below without
    // loading anything.
    ASSERT_NE(Stored(), stored);
    Document readBack(stored);
    ASSERT_EQ(Load(readBack), 0);
    EXPECT_EQ(Stored(), stored);

    // A load replaces the triggers and default actions: a file that names none leaves none.
    ASSERT_EQ(LoadSection("FrameTimeout (1)"), 0);
    EXPECT_EQ(Unit().GetAcquisitionTriggers().GetNumTriggers(), 0u);
    EXPECT_EQ(Unit().GetDefaultActions().GetNumActions(), 0u);
}

TEST_F(DocumentOnUnit, OfTheSettingsThatTheUnitLacksOnlyBayerOnesArePassedOver)
{
    EXPECT_EQ(LoadSection(
                  "Bayer { Pattern (None) RedGain (1) GreenGain (1) BlueGain (1) } SensorData { Gain (5) }"),
              0);
    EXPECT_EQ(LoadSection("AnalogParams { BoardData { ClampStart (1) } } SensorData { Gain (6) }"),
              KRO_ERR_UNKNOWN_ATTRIBUTE);
    // Still 5 from the first load, so the failed load has not applied its Gain (6).
    EXPECT_EQ(Get(KRO_ATTR_SENSOR_GAIN), 5u);
}

TEST_F(DocumentOnUnit, ANewImageSizeRefitsOnlyAWindowThatLeavesIt)
{
    // The window reaches to 16 + 320 = 336 and 8 + 240 = 248, which fits 400 by 300 but not 160 by
    // 120.
    ASSERT_EQ(LoadSection("AcquisitionWindow (16, 8, 320, 240)"), 0);
    ASSERT_EQ(LoadSection("MaxImageSize (400, 300)"), 0);
    EXPECT_EQ(Get<Rect>(KRO_ATTR_ACQWINDOW_RECT), Rect::Of({16, 8, 320, 240}));

    ASSERT_EQ(LoadSection("MaxImageSize (160, 120)"), 0);
    const Rect window = Get<Rect>(KRO_ATTR_ACQWINDOW_RECT);
    EXPECT_TRUE(!window.IsEmpty() && window.LiesInside(Rect::Of({.width = 160, .height = 120})));
}

TEST_F(DocumentOnUnit, TheUnitsSectionIsAddedReplacedAndRemoved)
{
    Document document(CameraText("Model (M) InterfaceInfo (9587) { Scaling (1) }"));
    EXPECT_FALSE(document.IsInterfaceSupported(&Unit()));
    EXPECT_EQ(Load(document), KRO_ERR_INVALID_FILE);
    // The header's model reaches the unit even though the load fails for want of a section.
    EXPECT_EQ(Get<String>(KRO_ATTR_CAMERA_MODEL), "M");

    Status status = 0;
    EXPECT_EQ(document.AddInterface(&Unit(), status), 1);
    document.DuplicateInterface(ExactInterfaceType(kModel9587), ExactInterfaceType(kModel9591), status);
    // The unit's old section gives way to the new one at index 2, behind the 9591 copy at 1.
    EXPECT_EQ(document.AddInterface(&Unit(), status), 2);
    EXPECT_EQ(document.FindInterfaceIndex(ExactInterfaceType(kModel9591)), 1);
    EXPECT_TRUE(document.IsInterfaceSupported(&Unit()));

    document.RemoveInterface(&Unit(), status);
    // Removing a section that is no longer there changes nothing and leaves status at 0.
    document.RemoveInterface(&Unit(), status);
    EXPECT_EQ(document.GetNumInterfaces(), 2u);
    EXPECT_EQ(status, 0);

    document.DuplicateInterface(ExactInterfaceType(kModel9587), ExactInterfaceType(kModel9591), status);
    EXPECT_EQ(status, KRO_ERR_INTERFACE_NOT_IN_FILE);
}

} // namespace
} // namespace zkvora::test
