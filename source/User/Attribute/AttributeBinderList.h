#pragma once

#include "User/Attribute/AttributeBinder.h"

#include <vector>

namespace zkvora {

/// The binders of an interface section, in the order in which their ids were first set.
using AttributeBinderList = std::vector<std::unique_ptr<AttributeBinderBase>>;

/// The first binder with that key, or null.
AttributeBinderBase* FindBinder(const AttributeBinderList& binders, AttributeId id);

/// Changes the id's binder, or appends one. Lack of memory and a binder of another value type are reported
/// and leave the list as it is. The status is not tested on entry.
template <AttributeValue T>
void SetBinderValue(AttributeBinderList& binders, AttributeId id, const T& value, Status& status);

/// The value of the id's binder. Without a binder of type T: zero, and the unknown-attribute error.
template <AttributeValue T>
T GetBinderValue(const AttributeBinderList& binders, AttributeId id, Status& status);

} // namespace zkvora
