#include "Kernel/Registry/RegistryEntries.h"

#include "PlatformHost/Overrides.h"
#include "support/Allocations.h"

#include <gtest/gtest.h>

#include <string>

namespace zkvora::Kernel::Imp {
namespace {

class Registry : public testing::Test {
protected:
    ~Registry() override { EXPECT_EQ(host::OpenRegistryKeyCount(), 0U); }

    Status Read(const char16_t* name, uint32_t size)
    {
        Status result = KRO_SUCCESS;
        ReadRegistryStringExW(Globals::InterfacesRegKey, name, buffer.data(), size, result);
        return result;
    }

    bool BufferHolds(std::u16string_view text) const { return buffer.c_str() == text; }

    std::u16string buffer = std::u16string(32, u'#');
    Status status = KRO_SUCCESS;
};

TEST_F(Registry, BuiltInParameterIsReadOrRefused)
{
    ReadRegistryStringW(RegParam::DataDirectory, buffer.data(), 0, status);
    EXPECT_EQ(buffer[0], u'#');
    ReadRegistryStringW(RegParam::DataDirectory, buffer.data(), 16, status);
    EXPECT_TRUE(BufferHolds(u"/c/zk-vora/data"));
    EXPECT_EQ(status, KRO_SUCCESS);

    for (const auto& [index, size] : {std::pair{RegParam::DataDirectory, 15}, std::pair{RegParam{15}, 32}}) {
        status = KRO_SUCCESS;
        ReadRegistryStringW(index, buffer.data(), size, status);
        EXPECT_EQ(status, KRO_ERR_NOT_SUPPORTED);
        EXPECT_TRUE(BufferHolds(u""));
    }
}

TEST_F(Registry, ValueKeepsItsLowBytesUntilItsKeyIsDeleted)
{
    WriteRegistryStringExW(Globals::InterfacesRegKey, u"../a", u"kro\u01E9", status);
    EXPECT_EQ(Read(u"../a", 4), KRO_ERR_SERVICE_UNAVAILABLE);
    EXPECT_EQ(buffer[4], u'#');
    EXPECT_EQ(Read(u"../a", 5), KRO_SUCCESS);
    EXPECT_TRUE(BufferHolds(u"kro\u00E9"));

    DeleteRegistryKey(Globals::InterfacesRegKey, status);
    DeleteRegistryKey(Globals::InterfacesRegKey, status);
    EXPECT_EQ(status, KRO_SUCCESS);
    EXPECT_EQ(Read(u"../a", 32), KRO_ERR_SERVICE_UNAVAILABLE);
    EXPECT_TRUE(BufferHolds(u""));
}

// Room for the terminator alone: the caller still gets a string it can read.
TEST_F(Registry, BufferOfOneCharacterHoldsAnEmptyString)
{
    WriteRegistryStringExW(Globals::InterfacesRegKey, u"a", u"x", status);
    ASSERT_EQ(status, KRO_SUCCESS);
    EXPECT_EQ(Read(u"a", 1), KRO_ERR_SERVICE_UNAVAILABLE);
    EXPECT_TRUE(BufferHolds(u""));

    buffer.assign(32, u'#');
    ReadRegistryStringW(RegParam::RoiCompatibilityMode, buffer.data(), 1, status);
    EXPECT_EQ(status, KRO_ERR_NOT_SUPPORTED);
    EXPECT_TRUE(BufferHolds(u""));
    Status deleted = KRO_SUCCESS;
    DeleteRegistryKey(Globals::InterfacesRegKey, deleted);
    EXPECT_EQ(deleted, KRO_SUCCESS);
}

TEST_F(Registry, WriteWithoutMemoryIsNeverReportedAsDone)
{
    test::FailEachAllocation(
        [&] {
            status = KRO_SUCCESS;
            WriteRegistryStringExW(Globals::InterfacesRegKey, u"a", u"longer than a short string", status);
        },
        [&](bool struck) { EXPECT_EQ(IsError(status), struck); });
}

} // namespace
} // namespace zkvora::Kernel::Imp
