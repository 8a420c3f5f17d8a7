#include "Shared/Eeprom.h"
#include "support/BoardDouble.h"

#include <gtest/gtest.h>

namespace zkvora::test {
namespace {

class BoardAttributes : public testing::Test {
protected:
    void SetUp() override
    {
        sim::Configure({.pacing = sim::Pacing::Stepped});
        module_.emplace();
    }

    /// A board without a device, which still has the simulated camera's EEPROM, boot ROM and LEDs.
    const AttributeMap& Open(const ConfigurationInfo& info = BoardDouble::FrameGrabberInfo())
    {
        boards_.push_back(BoardDouble::Open(status, info));
        return boards_.back()->GetAttributeMap();
    }

    VORABoard& LastBoard() { return boards_.back().GetBoard(); }

    Status status = KRO_SUCCESS;

private:
    std::optional<ModuleRun> module_;
    std::vector<BoardRef> boards_;
};

TEST_F(BoardAttributes, ValuesComeFromTheConfigurationRecordAndTheEeprom)
{
    sim::Camera().SetEeprom16(static_cast<uint32_t>(EepromOffset::DataWidth), 10);
    const AttributeMap& map = Open({.boardId = 0x9622,
                                    .serialNumber = 11,
                                    .boardRevision = 12,
                                    .maxPixelClockHz = 13,
                                    .busType = 14,
                                    .externalTriggerLines = 3,
                                    .kolbLines = 4,
                                    .isolatedInputs = 2,
                                    .isolatedOutputs = 0,
                                    .acqUnitCount = 5});
    EXPECT_EQ(map.Size(), 42u);
    for (const auto& [id, value] : std::map<AttributeId, uint32_t>{
             {KRO_ATTR_INTERFACE_TYPE, 0x9622},
             {KRO_ATTR_GETSERIAL, 11},
             {KRO_ATTR_BOARD_REVISION, 12},
             {KRO_ATTR_CLOCK_FREQ, 13},
             {KRO_ATTR_BUS_TYPE, 14},
             {KRO_ATTR_NUM_EXT_LINES, 3},
             {KRO_ATTR_NUM_KOLB_LINES, 4},
             {KRO_ATTR_NUM_ISO_IN_LINES, 2},
             {KRO_ATTR_NUM_ISO_OUT_LINES, 0},
             {KRO_ATTR_NUM_PORTS, 1},
             {KRO_ATTR_PIXDEPTH, 10},
         })
        EXPECT_EQ(map.GetValue<uint32_t>(id, status), value) << map.Find(id)->GetName();
    EXPECT_EQ(status, KRO_SUCCESS);

    map.GetValue<uint32_t>(KRO_ATTR_ISO_OUT_STATE, status);
    EXPECT_EQ(status, KRO_ERR_INVALID_TRIGGER_LINE);
}

TEST_F(BoardAttributes, EachBoardHasItsOwnValuesAndMostAreReadOnly)
{
    const AttributeMap& first = Open();
    first.SetValue(KRO_ATTR_PRESERVE_TRIG_DRIVE_IO_STATE, Bool32(true), status);
    EXPECT_TRUE(first.GetValue<Bool32>(KRO_ATTR_PRESERVE_TRIG_DRIVE_IO_STATE, status));
    EXPECT_FALSE(Open().GetValue<Bool32>(KRO_ATTR_PRESERVE_TRIG_DRIVE_IO_STATE, status));

    first.SetValue(KRO_ATTR_HORZ_RESOLUTION, 1u, status);
    EXPECT_EQ(status, KRO_ERR_ATTRIBUTE_NOT_SETTABLE);
    EXPECT_EQ(first.GetValue<uint32_t>(KRO_ATTR_HORZ_RESOLUTION, status), 640u);
}

TEST_F(BoardAttributes, TheInterfaceNameLosesOnlyItsLastExtension)
{
    const AttributeMap& map = Open();
    for (const auto& [file, name] : {std::pair{"kro0.zid", "kro0"}, {"a.b.zid", "a.b"}, {"plain", "plain"}}) {
        LastBoard().SetAssociatedInterfaceFilename(file);
        EXPECT_EQ(map.GetValue<String>(KRO_ATTR_INTERFACE_NAME, status), name);
    }
}

TEST_F(BoardAttributes, CapabilitiesFollowModelAndOptions)
{
    constexpr uint32_t kFitted = 0xA100B100;
    const struct {
        uint32_t model;
        uint16_t reducedIo;
        uint32_t reducedModel, lightingOption, encoderOption, lighting, io;
    } cases[] = {
        {0x9642, 0, 0, 0, 0, 7, 7},       {0x9632, 0, 0, 0, 0, 6, 5},
        {0x9622, 0, 0, kFitted, 0, 7, 5}, {0x9622, 0, 0, 0, kFitted, 6, 7},
        {0x9642, 0, 1, 0, kFitted, 7, 5}, {0x9642, 1, 0, kFitted, kFitted, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        sim::Camera().SetEeprom16(static_cast<uint32_t>(EepromOffset::ReducedIo), c.reducedIo);
        sim::Camera().SetBootRom32(static_cast<uint32_t>(BootRomOffset::ReducedModel), c.reducedModel);
        sim::Camera().SetBootRom32(static_cast<uint32_t>(BootRomOffset::LightingOption), c.lightingOption);
        sim::Camera().SetBootRom32(static_cast<uint32_t>(BootRomOffset::EncoderOption), c.encoderOption);
        const AttributeMap& map = Open({.boardId = c.model, .acqUnitCount = 1});
        EXPECT_EQ(map.GetValue<uint32_t>(KRO_ATTR_LIGHTING_CAPABILITIES, status), c.lighting);
        EXPECT_EQ(map.GetValue<uint32_t>(KRO_ATTR_EXTENDED_IO_CAPABILITIES, status), c.io);
    }
}

TEST_F(BoardAttributes, EachLedHasItsOwnOnStateAndTakesOnlyZeroOrOne)
{
    const AttributeMap& map = Open();
    map.SetValue(KRO_ATTR_LED_FAIL, Bool32(true), status);
    EXPECT_EQ(sim::Camera().Led(3), 2u);
    EXPECT_EQ(map.GetValue<Bool32>(KRO_ATTR_LED_FAIL, status).value, 1u);
    EXPECT_FALSE(map.GetValue<Bool32>(KRO_ATTR_LED_PASS, status));
    map.SetValue(KRO_ATTR_LED_PASS, Bool32(true), status);
    EXPECT_EQ(sim::Camera().Led(2), 1u);

    map.SetValue(KRO_ATTR_LED_PASS, Bool32(false), status);
    EXPECT_EQ(status, KRO_SUCCESS);
    map.SetValue(KRO_ATTR_LED_PASS, Bool32::FromWord(2), status);
    EXPECT_EQ(status, KRO_ERR_INVALID_LED_STATE);
    EXPECT_EQ(sim::Camera().Led(2), 0u);
}

} // namespace
} // namespace zkvora::test
