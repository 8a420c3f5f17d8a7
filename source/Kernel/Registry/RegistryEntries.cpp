#include "Kernel/Registry/RegistryEntries.h"

#include "Kernel/Registry/Registry.h"
#include "Shared/Allocation.h"
#include "Shared/Text.h"

#include <algorithm>

namespace zkvora::Kernel::Imp {
namespace {

void CopyWidened(std::string_view text, char16_t* buffer)
{
    char16_t* end =
        std::ranges::transform(text, buffer, [](char c) { return static_cast<unsigned char>(c); }).out;
    *end = u'\0';
}

} // namespace

uint32_t ReadRegistryStringW(RegParam index, char16_t* buffer, uint32_t size, Status& status)
{
    if (size == 0)
        return 0;
    buffer[0] = u'\0';

    const std::optional<std::string_view> value = GetRegParamDefault(index);
    if (value && value->size() < size)
        CopyWidened(*value, buffer);
    else
        SetError(status, KRO_ERR_NOT_SUPPORTED);
    return 0;
}

uint32_t DeleteRegistryKey(const char16_t* subKey, Status& status)
{
    CatchOutOfMemory(status, [&] { DeleteRegistrySubKey(Narrow(subKey).c_str(), status); });
    return 0;
}

uint32_t ReadRegistryStringExW(const char16_t* subKey, const char16_t* valueName, char16_t* buffer,
                               uint32_t size, Status& status)
{
    if (size == 0)
        return 0;
    buffer[0] = u'\0';

    CatchOutOfMemory(status, [&] {
        std::string value(size, '\0');
        QueryRegistryString(Narrow(subKey).c_str(), Narrow(valueName).c_str(), value.data(), size, status);
        value.back() = '\0'; // A stored value need not be terminated.
        CopyWidened(value.c_str(), buffer);
    });
    return 0;
}

uint32_t WriteRegistryStringExW(const char16_t* subKey, const char16_t* valueName, const char16_t* value,
                                Status& status)
{
    CatchOutOfMemory(status, [&] {
        SetRegistryString(Narrow(subKey).c_str(), Narrow(valueName).c_str(), Narrow(value).c_str(), status);
    });
    return 0;
}

} // namespace zkvora::Kernel::Imp
