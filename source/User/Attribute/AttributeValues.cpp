#include "User/Attribute/AttributeValues.h"

#include "Shared/Allocation.h"

namespace zkvora {
namespace {

constexpr int kMostPasses = 4;

bool IsPassedOver(Status status)
{
    return status == KRO_ERR_ATTRIBUTE_NOT_SETTABLE || status == KRO_ERR_ATTRIBUTE_NOT_READABLE ||
           status == KRO_ERR_UNKNOWN_ATTRIBUTE;
}

/// True when it set the value.
template <class T>
bool SetIfOther(const AttributeMap& map, AttributeId id, const T& value, Status& status)
{
    Status unreadable = KRO_SUCCESS;
    if (map.GetValue<T>(id, unreadable) == value && !IsError(unreadable))
        return false;
    Status outcome = KRO_SUCCESS;
    map.SetValue<T>(id, value, outcome);
    if (!IsPassedOver(outcome))
        MergeStatus(status, outcome);
    return !IsError(outcome);
}

} // namespace

AttributeValues::AttributeValues(const AttributeMap& map, Status& status)
{
    std::vector<AttributeKey> keys;
    map.GetKeys(keys, status, false);
    CatchOutOfMemory(status, [&] {
        for (const AttributeKey& key : keys) {
            if (IsError(status))
                break;
            if (!IsPortable(key.id) || map.Find(key.id)->IsReadOnly())
                continue;
            VisitAttributeType(key.type, [&]<class T>(const T&) {
                Status outcome = KRO_SUCCESS;
                T value = map.GetValue<T>(key.id, outcome);
                if (!IsError(outcome))
                    values_.emplace_back(key.id, std::move(value));
            });
        }
    });
    if (IsError(status))
        values_.clear();
}

void AttributeValues::SetInto(const AttributeMap& map, Status& status) const
{
    for (int pass = 0; pass < kMostPasses && SetOnce(map, status, false); ++pass) {
    }
}

void AttributeValues::PutBack(const AttributeMap& map, Status& status) const
{
    Status last = KRO_SUCCESS;
    for (int pass = 0; pass < kMostPasses; ++pass) {
        last = KRO_SUCCESS;
        if (!SetOnce(map, last, true))
            break;
    }
    MergeStatus(status, last);
}

bool AttributeValues::SetOnce(const AttributeMap& map, Status& status, bool putBack) const
{
    bool changed = false;
    for (const auto& [id, value] : values_) {
        if (IsError(status) && !putBack)
            break;
        Status own = KRO_SUCCESS;
        const auto set = [&] {
            changed |= std::visit([&](const auto& held) { return SetIfOther(map, id, held, own); }, value);
        };
        if (!putBack)
            set();
        else if (!CatchOutOfMemory(own, set))
            changed = true;
        MergeStatus(status, own);
    }
    return changed;
}

} // namespace zkvora
