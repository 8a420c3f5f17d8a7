#include "AttributeFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zkvora::test {
namespace {

TEST(TypedAttribute, RawAccessChecksStatusAndPointer)
{
    const auto attribute = LooseAttribute(5u);
    uint32_t value = 6;
    Status status = KRO_ERR_NOT_SUPPORTED;
    attribute->SetFromVoidPtr(&value, status);
    attribute->GetAsVoidPtr(&value, status);
    EXPECT_EQ(value, 6u);
    EXPECT_EQ(attribute->Get(status), 5u);

    attribute->SetFromVoidPtr(nullptr, status = 0);
    EXPECT_EQ(status, KRO_ERR_INVALID_ARGUMENT);
    attribute->GetAsVoidPtr(nullptr, status = 0);
    EXPECT_EQ(status, KRO_ERR_INVALID_ARGUMENT);
}

TEST(TypedAttribute, RawStringsAreTerminatedAndRawRectanglesConsistent)
{
    Status status = 0;
    const auto text = LooseAttribute(String());
    char buffer[] = "######";
    text->SetFromVoidPtr("abc", status);
    text->GetAsVoidPtr(buffer, status);
    EXPECT_EQ(text->GetSize(), 3u);
    EXPECT_EQ(std::memcmp(buffer, "abc\0##", 6), 0);

    const auto rect = LooseAttribute(Rect());
    std::array<uint32_t, 6> words = {10, 100, 20, 50, 1, 1};
    rect->SetFromVoidPtr(words.data(), status);
    rect->GetAsVoidPtr(words.data(), status);
    EXPECT_EQ(words, (std::array<uint32_t, 6>{10, 100, 20, 50, 110, 70}));
    EXPECT_EQ(rect->GetSize(), 24u);
    EXPECT_EQ(status, 0);
}

TEST(AttributeMap, KeysComeInIdOrderAndRespectTheCallersRoom)
{
    AttributeMap map;
    map.Insert(30, LooseAttribute(1.0));
    map.Insert(10, LooseAttribute(Bool32(true)));
    map.Insert(20, LooseAttribute(String()));

    Status status = 0;
    std::vector<AttributeKey> keys(3);
    uint32_t count = 2;
    map.GetKeyArray(keys.data(), &count, status, true);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(keys, (std::vector<AttributeKey>{{AttributeType::U32, 10}, {AttributeType::String, 20}, {}}));

    map.GetKeys(keys, status, false);
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(keys[3], (AttributeKey{AttributeType::Bool32, 10}));

    map.GetKeyArray(nullptr, &(count = 9), status, false);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(status, 0);
    map.GetKeyArray(keys.data(), nullptr, status, false);
    EXPECT_EQ(status, KRO_ERR_INVALID_ARGUMENT);
}

TEST(AttributeMap, OnlyNumbersAndTruthValuesStandForEachOther)
{
    AttributeMap map;
    map.Insert(1, LooseAttribute(Bool32(false)));
    Status status = 0;
    map.SetValue(1, 1u, status);
    EXPECT_EQ(map.GetValue<uint32_t>(1, status), 1u);
    EXPECT_EQ(status, 0);

    EXPECT_EQ(map.GetValue<String>(1, status), "");
    EXPECT_EQ(status, KRO_ERR_UNKNOWN_ATTRIBUTE);
    map.SetValue(1, 0.0, status = 0);
    EXPECT_EQ(status, KRO_ERR_UNKNOWN_ATTRIBUTE);
    EXPECT_TRUE(map.GetValue<Bool32>(1, status));
}

struct Unaffordable : AttributeManagers::Manager<uint32_t> {
    void Bind(VORABoard&) { throw std::bad_alloc(); }
};

TEST(AttributeMap, AFailedCopyLeavesTheMapEmpty)
{
    const auto good = LooseAttribute(1u);
    const BoardAttribute<uint32_t, Unaffordable> bad({}, {"", "", kAccessOrdinary}, {true, true});
    const AttributeRow rows[] = {{1, good.get()}, {2, nullptr}, {3, &bad}};
    int owner = 0;

    AttributeMap map;
    Status status = 0;
    map.Populate(&owner, std::span(rows, 2), kMorvaleColumn, status);
    EXPECT_EQ(map.Size(), 1u);
    map.Populate(&owner, rows, kMorvaleColumn, status);
    EXPECT_EQ(status, kStatusOutOfMemory);
    EXPECT_EQ(map.Size(), 0u);
}

std::set<uint32_t> TableKeys(AttributeTable table, uint32_t accessMask)
{
    std::set<uint32_t> ids;
    Status status = 0;
    CollectTableKeys(table, std::span(&kMorvaleColumn, 1), ids, accessMask, status);
    return ids;
}

TEST(DefaultTables, OnlyTheFallbacksAreInBoth)
{
    std::set<uint32_t> ids;
    for (AttributeTable table : {defaultBoardAttributeTable, defaultAcqUnitAttributeTable}) {
        for (const AttributeRow& row : table)
            ids.insert(row.id);
    }
    EXPECT_EQ(defaultBoardAttributeTable.size(), 63u);
    EXPECT_EQ(defaultAcqUnitAttributeTable.size(), 467u);
    EXPECT_EQ(ids.size(), 63u + 467u - 8u);
}

TEST(DefaultTables, KeysAreSelectedByAccessClass)
{
    EXPECT_EQ(TableKeys(defaultBoardAttributeTable, kAccessAll).size(), 42u);
    EXPECT_EQ(TableKeys(defaultBoardAttributeTable, kAccessInternal).size(), 14u);
    EXPECT_EQ(TableKeys(defaultAcqUnitAttributeTable, kAccessOrdinary).size(), 64u);
    EXPECT_EQ(TableKeys(defaultAcqUnitAttributeTable, kAccessSecondary).size(), 31u);
    EXPECT_EQ(TableKeys(defaultAcqUnitAttributeTable, kAccessOlder).size(), 7u);
    EXPECT_EQ(TableKeys(defaultAcqUnitAttributeTable, kAccessInternal).size(), 112u);

    std::set<uint32_t> ids;
    Status status = 0;
    GetFilteredKeysMorvale(ids, status);
    EXPECT_EQ(ids.size(), 42u + 214u - 8u - 13u);
    EXPECT_FALSE(ids.contains(KRO_ATTR_NUM_PORTS));
}

} // namespace
} // namespace zkvora::test
