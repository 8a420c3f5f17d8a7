#include "Shared/SaturatingCast.h"
#include "Shared/Text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zkvora {
namespace {

TEST(Numbers, DoublesSaturateAlikeOnEveryProcessor)
{
    EXPECT_EQ(SaturatingCast<uint32_t>(4294967294.9), 4294967294U);
    EXPECT_EQ(SaturatingCast<uint32_t>(1e10), UINT32_MAX);
    EXPECT_EQ(SaturatingCast<uint32_t>(-1.0), 0U);
    EXPECT_EQ(SaturatingCast<int32_t>(-1.9), -1);
    EXPECT_EQ(SaturatingCast<int32_t>(-1e10), INT32_MIN);
    EXPECT_EQ(SaturatingCast<int32_t>(NAN), 0);
    EXPECT_EQ(SaturatingCast<uint64_t>(0x1p64), UINT64_MAX);
}

TEST(Numbers, IntegersParseAsOnAThirtyTwoBitMachine)
{
    const struct {
        const char* text;
        int base;
        uint32_t asUnsigned;
        int32_t asSigned;
        std::size_t length;
    } cases[] = {
        {" +12x", 10, 12, 12, 4},
        {"-1", 10, UINT32_MAX, -1, 2},
        {"-4294967295", 10, 1, INT32_MIN, 11},
        {"4294967296", 10, UINT32_MAX, INT32_MAX, 10},
        {"-99999999999999999999999", 10, UINT32_MAX, INT32_MIN, 24},
        {"0x1F", 0, 31, 31, 4},
        {"0x1F", 16, 31, 31, 4},
        {"0xg", 0, 0, 0, 1},
        {"017", 0, 15, 15, 3},
        {" x", 10, 0, 0, 0},
        {"\t\n\v\f\r 9", 10, 9, 9, 7},
        {"", 10, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseUnsigned(c.text, c.base).value, c.asUnsigned) << c.text;
        EXPECT_EQ(ParseSigned(c.text, c.base).value, c.asSigned) << c.text;
        EXPECT_EQ(ParseUnsigned(c.text, c.base).length, c.length) << c.text;
    }
}

TEST(Numbers, DoublesParseAndPrintInTheCForm)
{
    EXPECT_EQ(ParseDouble(" +1.5e1,").value, 15.0);
    EXPECT_EQ(ParseDouble(" +1.5e1,").length, 7U);
    EXPECT_EQ(ParseDouble("-1e999").value, -INFINITY);
    EXPECT_EQ(ParseDouble("1e-999").value, 0.0);
    EXPECT_EQ(ParseDouble("--1").length, 0U);
    EXPECT_EQ(FormatFixed(-2.5), "-2.500000");
    EXPECT_EQ(ParseDouble(FormatFixed(-1.7e308)).value, -1.7e308);
}

} // namespace
} // namespace zkvora
