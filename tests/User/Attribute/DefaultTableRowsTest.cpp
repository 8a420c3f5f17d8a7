// Every row of both default tables against a data file: presence, names, value type, access class, the
// states or rights of access, the manager, and the initial value and the checks of the stored values.

#include "User/Attribute/AcqUnitAttribute.h"
#include "support/OpenedUnit.h"
#include "support/Paths.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

namespace zkvora::test {
namespace {

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    std::istringstream stream(text);
    for (std::string field; std::getline(stream, field, separator);)
        fields.push_back(field);
    return fields;
}

/// A line of a data file, by the column names of the file's last comment line. "-" stands for nothing.
class DataRow {
public:
    DataRow(const std::vector<std::string>& columns, const std::vector<std::string>& values)
    {
        for (size_t i = 0; i < columns.size() && i < values.size(); ++i)
            fields_[columns[i]] = values[i];
    }

    const std::string& operator[](const std::string& column) const { return fields_.at(column); }
    bool Has(const std::string& column) const { return (*this)[column] != "-"; }
    uint32_t Number(const std::string& column) const;
    AttributeId Id() const { return Number("id"); }
    bool IsAbsent() const { return (*this)["manager"] == "absent"; }

private:
    std::map<std::string, std::string> fields_;
};

uint32_t Whole(const std::string& text)
{
    return std::stoul(text, nullptr, 0);
}

uint32_t DataRow::Number(const std::string& column) const
{
    return Whole((*this)[column]);
}

std::vector<DataRow> ReadDataFile(const std::string& name)
{
    std::istringstream lines(ReadTextFile(SourcePath("tests/User/Attribute/data/" + name)));
    std::vector<std::string> columns;
    std::vector<DataRow> rows;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("# row\t"))
            columns = Split(line.substr(2), '\t');
        if (line.empty() || line.starts_with('#'))
            continue;
        const std::vector<std::string> values = Split(line, '\t');
        EXPECT_EQ(values.size(), columns.size()) << line;
        rows.emplace_back(columns, values);
    }
    return rows;
}

const char* TypeName(AttributeType type)
{
    static const std::map<AttributeType, const char*> names = {
        {AttributeType::U32, "u32"},
        {AttributeType::Double, "double"},
        {AttributeType::MaxLinesVector, "MaxLinesVector"},
        {AttributeType::Rect, "Rect"},
        {AttributeType::String, "String"},
        {AttributeType::PGWaveformVector, "PGWaveformVector"},
        {AttributeType::U64, "u64"},
        {AttributeType::Bool32, "Bool32"},
    };
    const auto found = names.find(type);
    return found == names.end() ? "unknown" : found->second;
}

/// An address is as wide as a pointer, so its type differs from build to build.
std::string BuildsType(const std::string& type)
{
    if (type == "tUPtr")
        return TypeName(AttributeTraits<tUPtr>::kType);
    return type;
}

/// The manager's class, and the validator it holds if any, as "Simple/EqualTo", from the attribute's class
/// name: its second template argument.
std::string ManagerOf(const Attribute& attribute)
{
    int failed = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(typeid(attribute).name(), nullptr, nullptr, &failed), &std::free);
    if (failed != 0)
        return typeid(attribute).name();
    const std::string type = demangled.get();
    size_t depth = 0;
    size_t start = std::string::npos;
    for (size_t i = 0; i < type.size() && start == std::string::npos; ++i) {
        depth += type[i] == '<';
        depth -= type[i] == '>';
        if (type[i] == ',' && depth == 1)
            start = type.find_first_not_of(' ', i + 1);
    }
    if (start == std::string::npos)
        return type;
    const std::string manager = type.substr(start, type.find_last_not_of("> ") + 1 - start);
    std::string name = manager.substr(0, manager.find('<'));
    name = name.substr(name.rfind(':') + 1);
    // A manager that reads one field of a record is named with the field.
    const size_t field = manager.find("<&");
    if (field != std::string::npos) {
        const std::string member = manager.substr(field + 2, manager.find('>', field) - field - 2);
        name += "<" + member.substr(member.rfind(':') + 1) + ">";
    }
    constexpr std::string_view kValidators = "AttributeValidators::";
    const size_t validator = manager.find(kValidators);
    if (validator != std::string::npos) {
        const std::string rest = manager.substr(validator + kValidators.size());
        name += "/" + rest.substr(0, rest.find_first_of("<,> "));
    }
    return name;
}

template <AttributeValue T>
T Parse(const std::string& text)
{
    if constexpr (std::is_same_v<T, uint32_t>)
        return Whole(text);
    else if constexpr (std::is_same_v<T, uint64_t>)
        return std::stoull(text, nullptr, 0);
    else if constexpr (std::is_same_v<T, double>)
        return std::stod(text);
    else if constexpr (std::is_same_v<T, Bool32>)
        return Bool32::FromWord(Whole(text));
    else if constexpr (std::is_same_v<T, String>)
        return text.substr(1, text.size() - 2); // without its quotes
    else if constexpr (std::is_same_v<T, Rect>) {
        const std::vector<std::string> words = Split(text, ',');
        EXPECT_EQ(words.size(), 6u) << text;
        std::array<uint32_t, 6> w{};
        for (size_t i = 0; i < w.size() && i < words.size(); ++i)
            w[i] = Whole(words[i]);
        return {w[0], w[1], w[2], w[3], w[4], w[5]};
    } else {
        ADD_FAILURE() << "no text form for this type: " << text;
        return T{};
    }
}

/// All six words, the right and bottom too.
std::array<uint32_t, 6> Words(const Rect& rect)
{
    return {rect.left, rect.width, rect.top, rect.height, rect.right, rect.bottom};
}

/// Calls `check` with a zero of the attribute's own value type.
template <class Check>
void WithValueType(const Attribute& attribute, Check check)
{
    VisitAttributeType(attribute.GetAttributeType(), check);
}

void ExpectValue(Attribute& attribute, const std::string& text)
{
    WithValueType(attribute, [&]<typename T>(T) {
        Status status = KRO_SUCCESS;
        const T value = AttributeCast<T>(&attribute)->Get(status);
        EXPECT_EQ(status, KRO_SUCCESS);
        if constexpr (std::is_same_v<T, Bool32>)
            EXPECT_EQ(value.value, Parse<T>(text).value);
        else if constexpr (std::is_same_v<T, Rect>)
            EXPECT_EQ(Words(value), Words(Parse<T>(text))) << text;
        else
            EXPECT_EQ(value, Parse<T>(text));
    });
}

/// Stores a value without checking it, as before configuration, and has the attribute check it.
template <AttributeValue T>
Status ValidationOf(Attribute& attribute, const T& value)
{
    EXPECT_EQ(StatusOf([&](Status& status) { AttributeCast<T>(&attribute)->Set(value, status); }),
              KRO_SUCCESS);
    return StatusOf([&](Status& status) { attribute.Validate(status); });
}

constexpr uint32_t kLargest = 0xFFFFFFFF;

/// A value to check and the status that the check must leave.
struct Probe {
    uint32_t value;
    Status status;
};

std::vector<Probe> ListProbes(const std::string& list, Status error)
{
    std::set<uint32_t> allowed;
    for (const std::string& value : Split(list, ','))
        allowed.insert(Whole(value));
    std::vector<Probe> probes = {{kLargest, error}};
    for (uint32_t value = 0; value <= *allowed.rbegin() + 1; ++value)
        probes.push_back({value, allowed.contains(value) ? KRO_SUCCESS : error});
    return probes;
}

/// Both ends are allowed.
std::vector<Probe> RangeProbes(uint32_t minimum, uint32_t maximum, Status error)
{
    std::vector<Probe> probes = {{minimum, KRO_SUCCESS}, {maximum, KRO_SUCCESS}};
    if (minimum > 0)
        probes.push_back({minimum - 1, error});
    if (maximum < kLargest)
        probes.push_back({maximum + 1, error});
    return probes;
}

/// A rule of one allowed value, whose type is the attribute's.
void ExpectOnly(Attribute& attribute, const std::string& text, Status error)
{
    WithValueType(attribute, [&]<typename T>(T) {
        const T allowed = Parse<T>(text);
        T other = allowed;
        if constexpr (std::is_same_v<T, Bool32>)
            other = !allowed;
        else if constexpr (std::is_same_v<T, Rect>)
            other.width += 1;
        else if constexpr (std::is_same_v<T, uint32_t>)
            other += 1;
        else
            ADD_FAILURE() << "no other value for " << text;
        EXPECT_EQ(ValidationOf(attribute, allowed), KRO_SUCCESS) << text;
        EXPECT_EQ(ValidationOf(attribute, other), error) << text;
    });
}

class DefaultTableRows : public OpenedUnit {
protected:
    /// The module's rows by id; an id that is there twice fails the test.
    static std::map<AttributeId, const Attribute*> ModuleRows(AttributeTable table)
    {
        std::map<AttributeId, const Attribute*> rows;
        for (const AttributeRow& row : table)
            EXPECT_TRUE(rows.emplace(row.id, row.morvale).second) << std::hex << row.id << " twice";
        return rows;
    }

    /// Presence and what every prototype tells about itself. Calls `more` for each present row.
    template <class More>
    static void CompareRows(AttributeTable table, const std::vector<DataRow>& expected, More more)
    {
        const std::map<AttributeId, const Attribute*> rows = ModuleRows(table);
        EXPECT_EQ(rows.size(), expected.size());
        std::set<AttributeId> listed;
        for (const DataRow& row : expected) {
            SCOPED_TRACE(row["name"]);
            listed.insert(row.Id());
            const auto found = rows.find(row.Id());
            ASSERT_NE(found, rows.end()) << "no row for the id";
            const Attribute* prototype = found->second;
            if (row.IsAbsent()) {
                EXPECT_EQ(prototype, nullptr);
                continue;
            }
            ASSERT_NE(prototype, nullptr);
            EXPECT_STREQ(prototype->GetName(), row["name"].c_str());
            EXPECT_STREQ(prototype->GetDisplayName(), row["display name"].c_str());
            EXPECT_STREQ(TypeName(prototype->GetAttributeType()), BuildsType(row["type"]).c_str());
            EXPECT_EQ(prototype->GetAccess(), row.Number("access"));
            EXPECT_EQ(ManagerOf(*prototype), row["manager"]);
            more(row, *prototype);
        }
        for (const auto& [id, prototype] : rows)
            EXPECT_TRUE(listed.contains(id)) << std::hex << id << " is not in the data file";
    }

    /// The new unit's own copy of the row's prototype.
    Attribute& UnitAttribute(const DataRow& row) const
    {
        Attribute* copy = Unit().GetAttributeMap().Find(row.Id());
        EXPECT_NE(copy, nullptr);
        return *copy;
    }

    /// Has the attribute check values that its validator's rule accepts and values that it refuses.
    void ExpectRule(const DataRow& row)
    {
        Attribute& attribute = UnitAttribute(row);
        const std::string& rule = row["rule"];
        const std::string kind = rule.substr(0, rule.find(' '));
        const std::string argument = rule.substr(kind.size() + 1);
        const auto error = static_cast<Status>(row.Number("error"));
        if (kind == "expected")
            return ExpectOnly(attribute, argument, error);

        std::vector<Probe> probes;
        if (kind == "allowed") {
            probes = ListProbes(argument, error);
        } else if (kind == "minimum") {
            probes = RangeProbes(Whole(argument), kLargest, error);
        } else if (kind == "range") {
            const size_t dots = argument.find("..");
            probes =
                RangeProbes(Whole(argument.substr(0, dots)), MaximumOf(argument.substr(dots + 2)), error);
        } else if (kind == "capability") {
            probes = CapabilityProbes(static_cast<ThirdGenCapabilities::Index>(Whole(argument)), error);
        } else {
            ADD_FAILURE() << "unknown rule " << rule;
        }
        for (const Probe& probe : probes)
            EXPECT_EQ(ValidationOf(attribute, probe.value), probe.status)
                << rule << ", value " << probe.value;
    }

    /// A maximum that is another attribute's value gets one that no other attribute has.
    uint32_t MaximumOf(const std::string& text)
    {
        if (!text.starts_with("KRO_ATTR_"))
            return Whole(text);
        constexpr uint32_t kMaximum = 100;
        EXPECT_EQ(Set(unitIds_.at(text), kMaximum), KRO_SUCCESS);
        return kMaximum;
    }

    /// Every capability fixes a value of its own, so that only a check of the right one accepts that value.
    void FixEveryCapability()
    {
        auto& capabilities = const_cast<ThirdGenCapabilities&>(Unit().GetCapabilities());
        capabilities.fixed.fill(true);
        for (uint32_t index = 0; index < capabilities.values.size(); ++index)
            capabilities.values[index] = CapabilityValue(static_cast<ThirdGenCapabilities::Index>(index));
    }

    static uint32_t CapabilityValue(ThirdGenCapabilities::Index index) { return 1000 + index; }

    static std::vector<Probe> CapabilityProbes(ThirdGenCapabilities::Index index, Status error)
    {
        return {{CapabilityValue(index), KRO_SUCCESS}, {CapabilityValue(index) + 1, error}, {0, error}};
    }

    std::map<std::string, AttributeId> unitIds_;
};

TEST_F(DefaultTableRows, EveryBoardRowIsAsTheDataFileSays)
{
    const std::vector<DataRow> expected = ReadDataFile("DefaultBoardAttributeTable.tsv");
    EXPECT_EQ(expected.size(), 63u);
    CompareRows(defaultBoardAttributeTable, expected, [&](const DataRow& row, const Attribute& prototype) {
        EXPECT_EQ(!prototype.IsReadOnly(), row.Number("settable") != 0);
        Attribute* copy = Board().GetAttributeMap().Find(row.Id());
        ASSERT_NE(copy, nullptr);
        WithValueType(*copy, [&]<typename T>(T) {
            Status status = KRO_SUCCESS;
            AttributeCast<T>(copy)->Get(status);
            EXPECT_EQ(status != KRO_ERR_ATTRIBUTE_NOT_READABLE, row.Number("gettable") != 0);
        });
        if (row.Has("initial"))
            ExpectValue(*copy, row["initial"]);
    });
}

TEST_F(DefaultTableRows, EveryUnitRowIsAsTheDataFileSays)
{
    const std::vector<DataRow> expected = ReadDataFile("DefaultAcqUnitAttributeTable.tsv");
    EXPECT_EQ(expected.size(), 467u);
    for (const DataRow& row : expected)
        unitIds_[row["name"]] = row.Id();
    // The initial values first, before any rule's probes have changed them.
    CompareRows(defaultAcqUnitAttributeTable, expected, [&](const DataRow& row, const Attribute& prototype) {
        WithValueType(prototype, [&]<typename T>(T) {
            const StateMasks masks = static_cast<const AcqUnitAttributeBase<T>&>(prototype).GetMasks();
            EXPECT_EQ(masks.get, row.Number("get"));
            EXPECT_EQ(masks.set, row.Number("set"));
        });
        if (row.Has("initial"))
            ExpectValue(UnitAttribute(row), row["initial"]);
    });
    FixEveryCapability();
    for (const DataRow& row : expected) {
        SCOPED_TRACE(row["name"]);
        if (row.Has("rule"))
            ExpectRule(row);
    }
}

} // namespace
} // namespace zkvora::test
