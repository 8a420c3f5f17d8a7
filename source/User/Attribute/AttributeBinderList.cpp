#include "User/Attribute/AttributeBinderList.h"

#include "Shared/Allocation.h"

#include <algorithm>

namespace zkvora {

AttributeBinderBase* FindBinder(const AttributeBinderList& binders, AttributeId id)
{
    const auto found = std::ranges::find(binders, id, &AttributeBinderBase::GetKey);
    return found == binders.end() ? nullptr : found->get();
}

template <AttributeValue T>
void SetBinderValue(AttributeBinderList& binders, AttributeId id, const T& value, Status& status)
{
    CatchOutOfMemory(status, [&] {
        AttributeBinderBase* const binder = FindBinder(binders, id);
        if (!binder)
            binders.push_back(std::make_unique<AttributeBinder<T>>(id, value));
        else if (BinderCast<T>(binder))
            binder->SetFromVoidPtr(&value);
        else
            SetError(status, KRO_ERR_UNKNOWN_ATTRIBUTE);
    });
}

template <AttributeValue T>
T GetBinderValue(const AttributeBinderList& binders, AttributeId id, Status& status)
{
    if (const auto* binder = BinderCast<T>(FindBinder(binders, id)))
        return Normalized(binder->GetValue());
    SetError(status, KRO_ERR_UNKNOWN_ATTRIBUTE);
    return T{};
}

#define ZKVORA_INSTANTIATE(T)                                                                                \
    template void SetBinderValue<T>(AttributeBinderList&, AttributeId, const T&, Status&);                   \
    template T GetBinderValue<T>(const AttributeBinderList&, AttributeId, Status&);
ZKVORA_FOR_EACH_ATTRIBUTE_TYPE(ZKVORA_INSTANTIATE)

} // namespace zkvora
