#include "AttributeFixtures.h"

#include <gtest/gtest.h>

namespace zkvora::test {
namespace {

std::string Zeros(int count)
{
    std::string text;
    while (count-- > 0)
        text += " 0";
    return text;
}

/// One attribute of each type, with the type's code as its id.
AttributeMap ZerosOfEachType(BoardRights rights = {true, true})
{
    AttributeMap map;
    for (uint32_t code = 1; code <= 8; ++code)
        VisitAttributeType(AttributeType{code},
                           [&](auto zero) { map.Insert(code, LooseAttribute(zero, rights)); });
    return map;
}

const std::string kSampleText = "8\n"
                                "1 -1\n"
                                "2 1.00000000000000006e-01\n"
                                "3 64 7 -2" +
                                Zeros(62) +
                                "\n"
                                "4 10 20 100 50\n"
                                "5 11   two\nlines\n"
                                "6 32 9" +
                                Zeros(31) +
                                "\n"
                                "7 00000001:0000000A\n"
                                "8 1\n";

TEST(AttributeFile, AllEightTypesAreWrittenAndReadBack)
{
    Status status = 0;
    const AttributeMap written = ZerosOfEachType();
    written.SetValue(1, 0xFFFFFFFFu, status);
    written.SetValue(2, 0.1, status);
    written.SetValue(3, MaxLinesVector{7, 0xFFFFFFFE}, status);
    written.SetValue(4, Rect::Of({.left = 10, .top = 20, .width = 100, .height = 50}), status);
    written.SetValue(5, String("  two\nlines"), status);
    written.SetValue(6, PGWaveformVector{9}, status);
    written.SetValue(7, uint64_t{0x10000000A}, status);
    written.SetValue(8, Bool32(true), status);
    EXPECT_EQ(FileText(written), kSampleText);

    const AttributeMap read = ZerosOfEachType();
    EXPECT_EQ(ReadFileText(read, kSampleText), 0);
    EXPECT_EQ(FileText(read), kSampleText);
    EXPECT_EQ(read.GetValue<Rect>(4, status).right, 110u);
    EXPECT_EQ(status, 0);

    const std::string zeros = FileText(ZerosOfEachType());
    EXPECT_EQ(ReadFileText(read, zeros), 0);
    EXPECT_EQ(FileText(read), zeros);
}

TEST(AttributeFile, RefusedValuesAreWrittenAsZerosAndReadWithoutEffect)
{
    const std::string zeros = FileText(ZerosOfEachType());
    EXPECT_EQ(FileText(ZerosOfEachType({.settable = true, .gettable = false})), zeros);

    const AttributeMap readOnly = ZerosOfEachType({.settable = false, .gettable = true});
    EXPECT_EQ(ReadFileText(readOnly, kSampleText), 0);
    EXPECT_EQ(FileText(readOnly), zeros);
}

TEST(AttributeFile, AnUnknownIdIsReportedAndCostsOnlyItsLine)
{
    const AttributeMap map = ZerosOfEachType();
    EXPECT_EQ(ReadFileText(map, "2\n99 10 20 100 50\n1 5\n"), KRO_ERR_UNKNOWN_ATTRIBUTE);
    Status status = 0;
    EXPECT_EQ(map.GetValue<uint32_t>(1, status), 5u);
}

TEST(AttributeFile, MalformedTextChangesNothingAndEndsTheSection)
{
    const AttributeMap map = ZerosOfEachType();
    const std::string before = FileText(map);
    for (const char* entry : {"x 1", "1", "1 12x", "1 4294967296", "1 1 2", "2 one", "3 65 1", "3 -1",
                              "3 2 1", "4 1 2 3", "5 -1 abc", "5 2 abc", "7 12", "7 1:100000000"}) {
        EXPECT_EQ(ReadFileText(map, std::string("2\n") + entry + "\n8 1\n"), KRO_ERR_FILE_READ) << entry;
        EXPECT_EQ(FileText(map), before) << entry;
    }
}

TEST(AttributeFile, AFileCutAnywhereIsReported)
{
    for (size_t length = 0; length < kSampleText.size(); ++length)
        EXPECT_EQ(ReadFileText(ZerosOfEachType(), kSampleText.substr(0, length)), KRO_ERR_FILE_READ)
            << length;
}

TEST(AttributeFile, HandEditedSpacingAndShortVectorsAreAccepted)
{
    const AttributeMap map = ZerosOfEachType();
    EXPECT_EQ(ReadFileText(map, "\n2\r\n\n 1\t4294967295 \r\n6 2 3 4\n"), 0);
    Status status = 0;
    EXPECT_EQ(map.GetValue<uint32_t>(1, status), 0xFFFFFFFFu);
    EXPECT_EQ(map.GetValue<PGWaveformVector>(6, status), (PGWaveformVector{3, 4}));
}

TEST(AttributeFile, BufferAddressesAndSizesAreWrittenButNeverRestored)
{
    const auto mapWith = [](uint32_t value) {
        AttributeMap map;
        for (AttributeId id :
             {KRO_ATTR_SNAP_BUFFER, KRO_ATTR_GRAB_BUFFER, KRO_ATTR_ONBOARD_HOLDING_BUFFER_PTR})
            map.Insert(id, LooseAttribute(tUPtr{value}));
        for (AttributeId id : {KRO_ATTR_SNAP_BUFFER_SIZE, KRO_ATTR_GRAB_BUFFER_SIZE})
            map.Insert(id, LooseAttribute(value));
        return map;
    };
    const AttributeMap map = mapWith(1);
    const std::string other = FileText(mapWith(2));
    EXPECT_NE(other, FileText(map));
    EXPECT_EQ(ReadFileText(map, other), 0);
    EXPECT_EQ(FileText(map), FileText(mapWith(1)));
}

TEST(AttributeFile, AFullDiskIsReported)
{
    char room[16];
    std::FILE* const stream = fmemopen(room, sizeof(room), "w");
    Status status = 0;
    ZerosOfEachType().Write(stream, status);
    std::fclose(stream);
    EXPECT_EQ(status, KRO_ERR_FILE_WRITE);
}

} // namespace
} // namespace zkvora::test
