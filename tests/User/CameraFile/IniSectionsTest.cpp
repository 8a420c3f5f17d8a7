#include "User/CameraFile/Ini/IniSections.h"

#include <gtest/gtest.h>

namespace zkvora {
namespace {

IniSections Parsed(const std::string& text)
{
    IniSections ini;
    EXPECT_TRUE(ini.Parse(text, IniSections::EmptyQuotes::AreAValue)) << text;
    return ini;
}

TEST(Ini, LinesAreReadWholeAndWrittenSoThatTheyReadBack)
{
    const std::string longValue(3000, 'v');
    const std::pair<std::string, std::string> cases[] = {
        {"[S]\r\n\r\n=x\nKey=Value\r\n", "[S]\nKey = Value\n\n"},
        {"[S]\nA = \" b c \" \nT = \tx\n", "[S]\nA = b c\nT = \tx\n\n"},
        {"[S]\nA = b=c\n", "[S]\nA = b\n\n"},
        {"[S]\nEmpty = \"\"\nHeader =\nLast = 1", "[S]\nEmpty = \"\"\n\nHeader\nLast = 1\n\n"},
        {"[S]\nLong = " + longValue + "\n", "[S]\nLong = " + longValue + "\n\n"},
    };
    for (const auto& [text, written] : cases) {
        EXPECT_EQ(Parsed(text).Print(), written);
        EXPECT_EQ(Parsed(written).Print(), written);
    }
}

TEST(Ini, PairNeedsASectionOfTheSameText)
{
    IniSections ini = Parsed("[S]\n");
    EXPECT_FALSE(ini.Parse("A = 1\n[T]\n", IniSections::EmptyQuotes::AreAValue));
}

TEST(Ini, SectionsOfOneNameStayApartButAreSearchedTogether)
{
    IniSections ini = Parsed("[PORT0]\nA = 1\n[Port0]\nB = 2\n");
    ASSERT_TRUE(ini.Find("[port0]", "b"));
    ini.Set("[port0]", "b", "3");
    ini.Set("[port0]", "C", "4");
    EXPECT_EQ(ini.Print(), "[PORT0]\nA = 1\nC = 4\n\n[Port0]\nB = 3\n\n");
    ini.Remove("[PORT0]", "B");
    EXPECT_EQ(ini.Print(), "[PORT0]\nA = 1\nC = 4\n\n");
}

} // namespace
} // namespace zkvora
