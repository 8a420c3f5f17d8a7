/*
 * Checks how light records are read from a sectioned text file, where limits and curve stand
 * either as plain keys or packed into a hexadecimal blob with a check value. Load writes the text
 * to disk and collects the records from it. A plain curve is ready after loading, while a blob is
 * decoded and checked when ParseLightingCurvePoints is called on its record.
 */
#include "User/CameraFile/Light/LightConfigFile.h"

#include "Shared/Text.h"
#include "support/Paths.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zkvora::test {
namespace {

constexpr char kPath[] = "/c/zk-vora/data/kro0.zld";

// Every call overwrites the same file, so two runs at the same time could read each other's text.
std::vector<LightRecord> Load(const std::string& text, const char* filter = nullptr)
{
    WriteTextFile(kPath, text);
    Status status = 0;
    ZKVORAShared::IniFile ini(kPath, status);
    std::vector<LightRecord> records;
    LoadLightConfigFile(ini, records, filter);
    return records;
}

// The common reflected CRC-32, worked bit by bit; "123456789" gives 0xCBF43926.
uint32_t Crc32(const std::string& text)
{
    uint32_t crc = ~0u;
    for (const char character : text) {
        crc ^= static_cast<uint8_t>(character);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc >> 1 ^ (crc & 1 ? 0xEDB88320 : 0);
    }
    return ~crc;
}

// The check value covers the hexadecimal digits, not the bytes they stand for: "0" becomes "30",
// and the CRC is taken over those two characters.
std::string Blob(const std::string& content)
{
    std::string hex;
    // Without the cast a negative char would print as eight digits instead of two.
    for (const char character : content)
        hex += Format("%02X", static_cast<uint8_t>(character));
    return hex + Format("%08x", Crc32(hex));
}

LightRecord WithBlob(const std::string& blob)
{
    // With no record, at() throws and the test fails instead of reading past the end.
    return Load("[A::B::C::D]\nBinaryBlob = " + blob).at(0);
}

std::string Points(int count)
{
    std::string points;
    for (int index = 0; index < count; ++index)
        points += Format("(%d.000000,1000.000000)", index);
    return points;
}

TEST(LightFile, PlainSectionGivesLimitsAndACurveSortedByDuration)
{
    // Headers with three parts, an empty part or no opening bracket give no record. The curve is
    // sorted, so (1,2.5) comes first.
    const auto records = Load("[KeyStoreEntry]\nSignerName = Us\nMasterSignerName = After a gap\n"
                              "[A::B::C]\n[A::::C::D]\nA::B::C::D]\n"
                              "[A::B::C::D]\nMaximumCurrentContinuous = 0.5\nMaximumDutyCycleStrobed = 40\n"
                              "LightingCurvePoints = (100,50);(1,2.5)");
    ASSERT_EQ(records.size(), 1u);
    const LightRecord& record = records[0];
    EXPECT_EQ(record.GetSignedIdentity(), "A::B::C::D");
    EXPECT_STREQ(record.signerName, "Us");
    EXPECT_STREQ(record.masterSignerName, "");
    EXPECT_EQ(record.maximumCurrentContinuous, 0.5);
    EXPECT_EQ(record.maximumDutyCycleStrobed, 40.0);
    ASSERT_EQ(record.curvePointCount, 2u);
    EXPECT_EQ(record.curvePoints[0].y, 2.5);
    EXPECT_EQ(record.curvePoints[1].x, 100.0);
}

TEST(LightFile, BadCurveOrAlgorithmLeavesAnUnusableRecord)
{
    const std::string curve = "LightingCurvePoints = ";
    Status status = 0;
    // 33 points are one too many, and (3) lacks its second number. The record stays, but none of
    // its points do, not even the good ones.
    for (const std::string& keys :
         {curve + Points(33), curve + "(1,2)(3)", "Algorithm = 1\n" + curve + "(1,2)"}) {
        const LightRecord record = Load("[A::B::C::D]\n" + keys).at(0);
        EXPECT_EQ(record.curvePointCount, 0u) << keys;
        EXPECT_FALSE(record.IsBlobCrcValid(status));
    }
    EXPECT_TRUE(Load("Stray = 1\n[A::B::C::D]\n").empty());
}

TEST(LightFile, KeepsTheNewestValidRecordOfEachSignedIdentity)
{
    const auto section = [](int version, bool valid) {
        return Format("[A::B::C::D]\nVersion = %d\nLightingCurvePoints = %s\n", version,
                      valid ? "(1,1)" : "x");
    };
    // A valid record beats a newer one with an unreadable curve, whichever comes first.
    const std::pair<std::string, double> cases[] = {
        {section(1, true) + section(2, true), 2},
        {section(2, true) + section(1, true), 2},
        {section(1, true) + section(2, false), 1},
        {section(2, false) + section(1, true), 1},
    };
    for (const auto& [text, version] : cases) {
        const auto records = Load(text);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].version, version) << text;
    }

    // A signer is part of the identity, so these two do not compete. The filter ignores case.
    const std::string twoSigners = section(1, true) + "[A::B::C::D]\nDigitalSigner = S\nBinaryBlob = 00\n";
    EXPECT_EQ(Load(twoSigners).size(), 2u);
    const auto filtered = Load(twoSigners, "a::b::c::d::s");
    ASSERT_EQ(filtered.size(), 1u);
    EXPECT_EQ(filtered[0].GetSignedIdentity(), "A::B::C::D::S");
}

TEST(LightBlob, DecodesWhateverItsLengthAndCheckValue)
{
    std::string parenthesisInCheckValue;
    // Tries limits until the check value ends in 29, the code of a closing parenthesis, which must
    // not be taken for the end of the curve.
    for (int limit = 0; !parenthesisInCheckValue.ends_with("29"); ++limit)
        parenthesisInCheckValue = Blob(Format("0x0;%d;25.5;(9,8)(1,2)", limit));

    Status status = 0;
    LightRecord record = WithBlob(parenthesisInCheckValue);
    ParseLightingCurvePoints(record, status);
    EXPECT_EQ(record.maximumDutyCycleStrobed, 25.5);
    EXPECT_EQ(record.curvePoints[0].x, 9.0);
    // Decoding uses up the blob, yet the record still counts as checked.
    EXPECT_FALSE(record.HasBinaryBlob());
    EXPECT_TRUE(record.IsBlobCrcValid(status));

    record = WithBlob(Blob("0;1;2" + Points(32)));
    ParseLightingCurvePoints(record, status);
    EXPECT_EQ(record.curvePointCount, 32u);
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST(LightBlob, DamagedOrUnknownContentIsRefused)
{
    // The first digit pair changes from 30 to 31 under the old check value.
    const std::string damaged = "31" + Blob("0;1;2;(1,2)").substr(2);
    // The check value is right here, so the odd number of digits alone must cause the refusal.
    const std::string oddLength = "303" + Format("%08X", Crc32("303"));
    for (const std::string& blob :
         {damaged, oddLength, Blob(""), Blob("1;1;2;(1,2)"), Blob("0;1(1,2)"), Blob("0;1;2;()")}) {
        Status status = 0;
        LightRecord record = WithBlob(blob);
        ParseLightingCurvePoints(record, status);
        EXPECT_EQ(status, kLightRecordMalformed) << blob;
    }
}

TEST(LightRecord, CallersRecordMustBeTerminatedAndFitItsCurve)
{
    LightRecord record{};
    EXPECT_TRUE(record.IsWellFormed());
    record.curvePointCount = LightRecord::kMaxCurvePoints + 1;
    EXPECT_FALSE(record.IsWellFormed());
    // Resets the count; otherwise the last check would fail for the earlier reason.
    record.Clear();
    // Fills the whole array and so leaves no terminating null.
    std::memset(record.identity3, 'x', sizeof record.identity3);
    EXPECT_FALSE(record.IsWellFormed());
}

} // namespace
} // namespace zkvora::test
