/*
 * Carries the flat C calls for a serial camera action's command, response and delay, and converts
 * between raw bytes and escaped text. An accessor first refuses a null pointer that it has to
 * dereference, then hands WithAction the session, list and action with a lambda that works on the
 * CameraActionSerial. Text comes in through UpToTerminator and goes out through StoreText. The two
 * conversions need no session: they share Convert and differ in the SerialText function they pass
 * to it.
 */
#include "User/CameraAttributes/CameraActionSerial.h"
#include "User/CameraAttributes/SerialText.h"
#include "User/Interface/Configuration/EditingFrame.h"

#include <zkvora/private.h>

#include <algorithm>

using namespace zkvora;

namespace {

// The length is tested before the character is read, so at most `length` bytes are touched and the
// text needs no terminator. "ab\0c" with length 4 gives "ab", and length 0 gives an empty view
// without a read. The view points into the caller's buffer and must not outlive it.
std::string_view UpToTerminator(const char* text, uint32_t length)
{
    const char* end = text;
    while (length-- > 0 && *end != '\0')
        ++end;
    return {text, end};
}

int32_t Convert(std::string (&conversion)(std::string_view), std::string_view input, char* output,
                uint32_t& size)
{
    return RunExport([&](Status&) {
        const std::string result = conversion(input);
        // Copies by count, so a zero byte inside the result does not cut it short.
        std::copy_n(result.c_str(), result.size() + (size != 0 ? 1 : 0), output);
        size = LengthOf(result);
    });
}

} // namespace

int32_t zkvorauCameraActionSerialSetCommand(KroSessionId session, uint32_t list, uint32_t action,
                                            const char* text, uint32_t length)
{
    // Null is refused even with length 0; an empty command is a non-null pointer with length 0 or
    // an empty string.
    if (AnyNull(text))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAction<CameraActionSerial>(
        {session, list, kOrDefault}, action, kEdit,
        [&](auto& serial, Status& status) { serial.SetCommand(UpToTerminator(text, length), status); });
}

int32_t zkvorauCameraActionSerialGetCommand(KroSessionId session, uint32_t list, uint32_t action,
                                            uint32_t* length, char* text)
{
    if (AnyNull(length))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAction<CameraActionSerial>({session, list, kOrDefault}, action, kAnyState, [&](auto& serial) {
        StoreText(serial.GetCommand(), *length, text);
    });
}

int32_t zkvorauCameraActionSerialSetResponse(KroSessionId session, uint32_t list, uint32_t action,
                                             const char* text, uint32_t length)
{
    if (AnyNull(text))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAction<CameraActionSerial>(
        {session, list, kOrDefault}, action, kEdit,
        [&](auto& serial, Status& status) { serial.SetResponse(UpToTerminator(text, length), status); });
}

int32_t zkvorauCameraActionSerialGetResponse(KroSessionId session, uint32_t list, uint32_t action,
                                             uint32_t* length, char* text)
{
    if (AnyNull(length))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAction<CameraActionSerial>({session, list, kOrDefault}, action, kAnyState, [&](auto& serial) {
        StoreText(serial.GetResponse(), *length, text);
    });
}

int32_t zkvorauCameraActionSerialSetDelay(KroSessionId session, uint32_t list, uint32_t action,
                                          uint32_t milliseconds)
{
    return WithAction<CameraActionSerial>({session, list, kOrDefault}, action, kEdit,
                                          [&](auto& serial) { serial.delay.Set(milliseconds); });
}

int32_t zkvorauCameraActionSerialGetDelay(KroSessionId session, uint32_t list, uint32_t action,
                                          uint32_t* milliseconds)
{
    if (AnyNull(milliseconds))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAction<CameraActionSerial>({session, list, kOrDefault}, action, kEdit,
                                          [&](auto& serial) { *milliseconds = serial.delay.value; });
}

int32_t zkvorauCameraActionSerialClearDelay(KroSessionId session, uint32_t list, uint32_t action)
{
    // Replaces the delay as a whole with a value-initialized one, where the setter goes through
    // Set.
    return WithAction<CameraActionSerial>({session, list, kOrDefault}, action, kEdit,
                                          [&](auto& serial) { serial.delay = {}; });
}

int32_t zkvorauCameraActionSerialCreateEscapeCodes(const uint8_t* bytes, uint32_t length, char* text,
                                                   uint32_t* size)
{
    if (AnyNull(bytes, text, size))
        return KRO_ERR_INVALID_ARGUMENT;
    // The bytes go in at their full length, not through UpToTerminator, because raw data may hold
    // zeros.
    return Convert(SerialText::Encode, {reinterpret_cast<const char*>(bytes), length}, text, *size);
}

int32_t zkvorauCameraActionSerialConvertEscapeCodes(const char* text, uint32_t length, uint8_t* bytes,
                                                    uint32_t* size)
{
    if (AnyNull(text, bytes, size))
        return KRO_ERR_INVALID_ARGUMENT;
    return Convert(SerialText::Decode, {text, length}, reinterpret_cast<char*>(bytes), *size);
}
