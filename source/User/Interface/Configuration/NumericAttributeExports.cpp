#include "User/CameraAttributes/CameraAttributeNumeric.h"
#include "User/Interface/Configuration/EditingFrame.h"

#include <zkvora/private.h>

using namespace zkvora;

namespace {

using Values = CameraAttributeNumeric::Values;

template <class T>
int32_t SetField(KroSessionId session, uint32_t attribute, T Values::*field, T value)
{
    return WithList<CameraAttributeNumeric>({session, attribute}, kEdit,
                                            [&](auto& number) { number.values.*field = value; });
}

template <class T>
int32_t GetField(KroSessionId session, uint32_t attribute, T Values::*field, T* value)
{
    if (AnyNull(value))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithList<CameraAttributeNumeric>({session, attribute}, kAnyState,
                                            [&](auto& number) { *value = number.values.*field; });
}

} // namespace

int32_t zkvorauCameraAttributeNumericSetCurrent(KroSessionId session, uint32_t attribute, int32_t value)
{
    return SetField(session, attribute, &Values::current, value);
}

int32_t zkvorauCameraAttributeNumericGetCurrent(KroSessionId session, uint32_t attribute, int32_t* value)
{
    return GetField(session, attribute, &Values::current, value);
}

int32_t zkvorauCameraAttributeNumericSetDefault(KroSessionId session, uint32_t attribute, int32_t value)
{
    return SetField(session, attribute, &Values::defaultValue, value);
}

int32_t zkvorauCameraAttributeNumericGetDefault(KroSessionId session, uint32_t attribute, int32_t* value)
{
    return GetField(session, attribute, &Values::defaultValue, value);
}

int32_t zkvorauCameraAttributeNumericSetMin(KroSessionId session, uint32_t attribute, int32_t value)
{
    return SetField(session, attribute, &Values::minimum, value);
}

int32_t zkvorauCameraAttributeNumericGetMin(KroSessionId session, uint32_t attribute, int32_t* value)
{
    return GetField(session, attribute, &Values::minimum, value);
}

int32_t zkvorauCameraAttributeNumericSetMax(KroSessionId session, uint32_t attribute, int32_t value)
{
    return SetField(session, attribute, &Values::maximum, value);
}

int32_t zkvorauCameraAttributeNumericGetMax(KroSessionId session, uint32_t attribute, int32_t* value)
{
    return GetField(session, attribute, &Values::maximum, value);
}

int32_t zkvorauCameraAttributeNumericSetIncrement(KroSessionId session, uint32_t attribute, uint32_t value)
{
    return SetField(session, attribute, &Values::increment, value);
}

int32_t zkvorauCameraAttributeNumericSetPrecision(KroSessionId session, uint32_t attribute, uint32_t value)
{
    return SetField(session, attribute, &Values::precision, value);
}

int32_t zkvorauCameraAttributeNumericGetPrecision(KroSessionId session, uint32_t attribute, uint32_t* value)
{
    return GetField(session, attribute, &Values::precision, value);
}

int32_t zkvorauCameraAttributeNumericGetIncrementEx(KroSessionId session, uint32_t attribute,
                                                    uint32_t* increment, double* displayed)
{
    return WithList<CameraAttributeNumeric>({session, attribute}, kAnyState, [&](auto& number) {
        StoreIfWanted(increment, number.values.increment);
        StoreIfWanted(displayed, number.FormatValue(static_cast<int32_t>(number.values.increment)));
    });
}

int32_t zkvorauCameraAttributeNumericGetIncrement(KroSessionId session, uint32_t attribute,
                                                  uint32_t* increment)
{
    return zkvorauCameraAttributeNumericGetIncrementEx(session, attribute, increment, nullptr);
}

int32_t zkvorauCameraAttributeNumericSetMultiplier(KroSessionId session, uint32_t attribute, double value)
{
    return WithList<CameraAttributeNumeric>({session, attribute}, kEdit,
                                            [&](auto& number) { number.SetMultiplier(value); });
}

int32_t zkvorauCameraAttributeNumericGetMultiplier(KroSessionId session, uint32_t attribute, double* value)
{
    if (AnyNull(value))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithList<CameraAttributeNumeric>({session, attribute}, kAnyState,
                                            [&](auto& number) { *value = number.GetMultiplier(); });
}

int32_t zkvorauCameraAttributeNumericSetOffset(KroSessionId session, uint32_t attribute, double value)
{
    return WithList<CameraAttributeNumeric>({session, attribute}, kEdit,
                                            [&](auto& number) { number.SetOffset(value); });
}

int32_t zkvorauCameraAttributeNumericGetOffset(KroSessionId session, uint32_t attribute, double* value)
{
    if (AnyNull(value))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithList<CameraAttributeNumeric>({session, attribute}, kAnyState,
                                            [&](auto& number) { *value = number.GetOffset(); });
}

int32_t zkvorauCameraAttributeNumericSetOffsetFirst(KroSessionId session, uint32_t attribute,
                                                    int32_t offsetFirst)
{
    return WithList<CameraAttributeNumeric>({session, attribute}, kAnyState,
                                            [&](auto& number) { number.SetOffsetFirst(offsetFirst > 0); });
}

int32_t zkvorauCameraAttributeNumericGetOffsetFirst(KroSessionId session, uint32_t attribute,
                                                    uint8_t* offsetFirst)
{
    if (AnyNull(offsetFirst))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithList<CameraAttributeNumeric>({session, attribute}, kAnyState,
                                            [&](auto& number) { *offsetFirst = number.GetOffsetFirst(); });
}

int32_t zkvorauCameraAttributeNumericSetUnits(KroSessionId session, uint32_t attribute, const char* units)
{
    if (AnyNull(units))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithList<CameraAttributeNumeric>(
        {session, attribute}, kEdit, [&](auto& number, Status& status) { number.SetUnits(units, status); });
}

int32_t zkvorauCameraAttributeNumericGetUnitsSize(KroSessionId session, uint32_t attribute, uint32_t* length)
{
    if (AnyNull(length))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithList<CameraAttributeNumeric>({session, attribute}, kAnyState,
                                            [&](auto& number) { *length = LengthOf(number.GetUnits()); });
}

int32_t zkvorauCameraAttributeNumericGetUnits(KroSessionId session, uint32_t attribute, char* units)
{
    if (AnyNull(units))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithList<CameraAttributeNumeric>({session, attribute}, kAnyState,
                                            [&](auto& number) { CopyText(number.GetUnits(), units); });
}

int32_t zkvorauCameraAttributeNumericGetFormattedValue(KroSessionId session, uint32_t attribute, int32_t raw,
                                                       double* displayed)
{
    if (AnyNull(displayed))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithList<CameraAttributeNumeric>({session, attribute}, kAnyState,
                                            [&](auto& number) { *displayed = number.FormatValue(raw); });
}

int32_t zkvorauCameraAttributeNumericGetUnformattedValue(KroSessionId session, uint32_t attribute,
                                                         double displayed, int32_t* raw)
{
    if (AnyNull(raw))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithList<CameraAttributeNumeric>({session, attribute}, kAnyState,
                                            [&](auto& number) { *raw = number.UnformatValue(displayed); });
}

int32_t zkvorauCameraAttributeNumericGetUnformattedValueIsValid(KroSessionId session, uint32_t attribute,
                                                                int32_t raw, uint8_t* valid)
{
    if (AnyNull(valid))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithList<CameraAttributeNumeric>({session, attribute}, kAnyState,
                                            [&](auto& number) { *valid = number.IsValidValue(raw); });
}
