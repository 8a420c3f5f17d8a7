/*
 * Parses sections from statements, changes them in memory and prints them again, to pin down how
 * settings are stored and written. Most checks compare printed text, so they cover the reader and
 * the writer together. Others fill a section with values that no file would give it and ask
 * whether the writer's text can still be read, or whether the writer says that it cannot.
 */
#include "User/Attribute/AttributeMap.h"
#include "support/CameraText.h"
#include "support/Paths.h"

#include <gmock/gmock.h>

namespace zkvora::test {
namespace {

TEST(InterfaceInfo, ATriggerReplacesOnlyTheFirstWithItsLineOrAction)
{
    const auto trigger = [](const std::string& line, const std::string& action) {
        return "Trigger (" + line + ", High, " + action + ", 0, ScaledEncoder) ";
    };
    const std::string first = trigger("External, 0", "BufferList");
    const std::string second = trigger("KOLB, 2", "Buffer");
    const std::string both = trigger("External, 0", "Buffer");
    const std::string sameAction = trigger("KOLB, 2", "BufferList");
    const auto block = [](const std::string& triggers) { return "AcquisitionTriggers { " + triggers + "}"; };

    EXPECT_EQ(StatementsOf(ParseSection(block(first + both))), block(both));
    EXPECT_EQ(StatementsOf(ParseSection(block(first + sameAction))), block(sameAction));
    // The third trigger shares its line with the first and its action with the second. It takes
    // the first one's place and leaves the second, so two triggers with the action Buffer remain.
    EXPECT_EQ(StatementsOf(ParseSection(block(first + second + both))), block(both + second));
}

TEST(InterfaceInfo, SettingsKeepTheirOrderAndCopiesAreIndependent)
{
    // The repeated TimeSlots overwrites the value in its old place: index 0 holds 4, and the
    // section has three settings, not four.
    const InterfaceInfo section = ParseSection("TimeSlots (1) BitDepth (2) DVALMode (3) TimeSlots (4)");
    InterfaceInfo copy;
    copy = section;
    copy.RemoveAttribute(KRO_ATTR_BITSPERPIXEL);
    // LUT was never set; removing an absent setting changes nothing and reports nothing.
    copy.RemoveAttribute(KRO_ATTR_LUT);

    Status status = 0;
    uint32_t value = 0;
    copy.GetAttributeValueAt(0, &value, status);
    EXPECT_EQ(value, 4u);
    EXPECT_EQ(copy.GetAttributeKeyAt(1, status), KRO_ATTR_DVAL_MODE);
    EXPECT_EQ(section.GetAttributeKeyAt(1, status), KRO_ATTR_BITSPERPIXEL);
    EXPECT_EQ(status, 0);
    copy.GetAttributeKeyAt(2, status);
    EXPECT_EQ(status, KRO_ERR_INVALID_ARGUMENT);
}

TEST(InterfaceInfo, AMergeTakesTapsAndMissingSettings)
{
    const std::string tap = "Tap (0) { Position (Normal) Start (Left, Top) }";
    InterfaceInfo section = ParseSection("BitDepth (8)");
    Status status = 0;
    section.Merge(ParseSection("BitDepth (10) Scaling (2) " + tap), status);
    // Scaling came in with the first merge and now counts as present, so 4 does not replace 2. A
    // merge without taps also leaves the taps as they are.
    section.Merge(ParseSection("Scaling (4)"), status);
    EXPECT_EQ(StatementsOf(section), "BitDepth (8) Scaling (2) " + tap);
}

TEST(InterfaceInfo, TypesAreWrittenAsTheReaderTakesThem)
{
    // An x, in either case, clears its digit in both the number and the mask. Exactly four digits
    // are accepted.
    EXPECT_EQ(ParseInterfaceType("95X7"), (InterfaceType{0x9507, 0xFF0F}));
    EXPECT_FALSE(ParseInterfaceType("958") || ParseInterfaceType("95877"));
    EXPECT_EQ(FormatInterfaceType({0x96FF, 0xFF0F}), "96xx");

    CameraFileWriter out(1);
    // Only the low four digits are written, so 0x19587 prints as 95x7. The writer starts one level
    // deep, hence the three blanks.
    InterfaceInfo({0x19587, 0xFF0F}).Print(out, true);
    EXPECT_EQ(out.Text(), "   InterfaceInfo (95x7) {\n   }\n");
}

TEST(InterfaceInfo, AnyValuesAreWrittenSoThatTheyReadBack)
{
    Document document(ReadTextFile(SourcePath("tests/User/CameraFile/Language/EveryStatement.zcd")));
    InterfaceInfo& section = document.GetInterfaceAt(0);
    Status status = 0;
    section.AddAcquisitionTrigger({.type = TriggerPinType::Internal, .action = TriggerAction::Buffer},
                                  status);
    section.SetAttributeValue<uint32_t>(KRO_ATTR_CHANNEL, 0, status);

    for (const uint32_t word : {0u, 1u, 5u, 7u, 9u, 0x80000000u, 0xFFFFFFFFu}) {
        // The added bit keeps the position at 32 or above, so words 0 and 1 give 32 and 33.
        section.tapSlots[0] = TapPosition{word | 32};
        for (uint32_t index = 0; index < section.GetNumAttributes(); ++index) {
            // The section holds settings of several types, so each cast is tried in turn until one
            // fits the binder.
            AttributeBinderBase* binder = section.FindAttribute(section.GetAttributeKeyAt(index, status));
            if (auto* integer = BinderCast<uint32_t>(binder))
                integer->SetValue(word);
            else if (auto* flag = BinderCast<Bool32>(binder))
                flag->SetValue(Bool32::FromWord(word));
            else if (auto* real = BinderCast<double>(binder))
                real->SetValue(word < 2 ? word / 0.0 : -1e300);
            else if (auto* text = BinderCast<String>(binder))
                text->SetValue(word < 2 ? "a) b\\" : "");
        }
        // The parse is itself the check: the text must be accepted, but the values are not
        // compared.
        Document readBack(document.Text());
    }
}

TEST(InterfaceInfo, NoBlockIsWrittenEmptyAndNoSettingOfAnotherType)
{
    InterfaceInfo section;
    Status status = 0;
    // LINESCAN is a Bool32 setting, so a value stored as uint32_t is left out of the text.
    section.SetAttributeValue<uint32_t>(KRO_ATTR_LINESCAN, 1, status);
    section.SetAttributeValue<uint32_t>(KRO_ATTR_SENSOR_CCD_TYPE, 1, status);
    section.SetAttributeValue<uint32_t>(KRO_ATTR_CLAMP_START, 1, status);
    section.SetAttributeValue<Bool32>(KRO_ATTR_PCLK_DIFFERENTIAL, true, status);
    EXPECT_EQ(StatementsOf(section), "");

    section.SetAttributeValue<Bool32>(KRO_ATTR_INTERLACED_CAPABLE, true, status);
    // The current state was never set and is written as No.
    EXPECT_EQ(StatementsOf(section), "Interlaced (Yes) { Current (No) }");
}

TEST(InterfaceInfo, LightingThatNamesNoHeadIsWrittenWithoutOne)
{
    const std::string statements = "LightingData { Mode (Strobed) }";
    EXPECT_EQ(StatementsOf(ParseSection(statements)), statements);
}

TEST(InterfaceInfo, ANumberOfTapsThatTheReaderRefusesMarksTheText)
{
    InterfaceInfo section = ParseSection("Tap (0) { Position (QuadVertical2) Start (Left, Top) } Tap (1) { "
                                         "Position (QuadVertical1) Start (Left, Top) }");
    Status status = 0;
    // A third tap is put in by hand, with its slot and its direction, because a parsed file could
    // not supply this number of quarter taps.
    section.tapSlots[2] = TapPosition::QuadVertical3;
    section.SetAttributeValue<uint32_t>(KRO_ATTR_TAP_2_DIRECTION, 0, status);
    CameraFileWriter out;
    section.Print(out, true);
    EXPECT_THAT(OnOneLine(out.Text()), testing::HasSubstr("Tap (0) { Position (QuadVertical2)"));
    // Print still produces text for such a section, so a caller has to ask IsReadable before
    // relying on it.
    EXPECT_FALSE(out.IsReadable());
}

} // namespace
} // namespace zkvora::test
