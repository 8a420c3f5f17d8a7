/*
 * Reads and sets camera attributes by name, as a number or as text, whichever kind the attribute
 * is. The setters and the text getter first ask whether the name belongs to a list attribute; if
 * so they work with its current string, and otherwise with its formatted number. Conversions
 * between number and text happen here, on the way in or out of the tree.
 */
#include "Shared/Text.h"
#include "User/CameraAttributes/CameraAttributeString.h"
#include "User/Interface/Configuration/EditingFrame.h"

#include <zkvora/private.h>

#include <array>
#include <charconv>

using namespace zkvora;

namespace {

bool IsListAttribute(const CameraAttributeList& tree, const char* name)
{
    // The lookup's error is dropped on purpose: a null result casts to null and answers false, so
    // the caller goes on to the numeric call, which gets the real status.
    Status ignored = KRO_SUCCESS;
    return dynamic_cast<const CameraAttributeString*>(tree.FindAttributeByName(name, ignored)) != nullptr;
}

/// As "%.24g".
std::string ValueNameOf(double number)
{
    // General format drops trailing zeros, so 2.0 becomes "2" and can match a value of that name.
    // The longest result, with sign, 24 digits, point and exponent, is well under the 48 bytes.
    constexpr int kDigits = 24;
    std::array<char, 2 * kDigits> text{};
    return {text.begin(),
            std::to_chars(text.begin(), text.end(), number, std::chars_format::general, kDigits).ptr};
}

/// Callers rely on the buffer's last byte staying unused.
void CopyNumberAsText(double number, char* text, uint32_t size, const Status& status)
{
    // A size of 10 is passed on as 9. Sizes 1 and 0 stay as they are, since 0 less one would wrap
    // to a huge length. After an error the caller's buffer is left alone.
    if (!IsError(status))
        CopyTruncated(FormatFixed(number), text, size > 1 ? size - 1 : size);
}

} // namespace

int32_t kroGetCameraAttributeNumeric(KroSessionId session, const char* name, double* value)
{
    if (AnyNull(name, value))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithTree(session, kAnyState, [&](CameraAttributeList& tree, Status& status) {
        *value = tree.GetFormattedValueByName(name, status);
    });
}

int32_t kroSetCameraAttributeNumeric(KroSessionId session, const char* name, double value)
{
    if (AnyNull(name))
        return KRO_ERR_INVALID_ARGUMENT;
    // Setting a value leaves the tree's structure as it is, and so asks for kAnyState and not for
    // kEdit.
    return WithTree(session, kAnyState, [&](CameraAttributeList& tree, Status& status) {
        if (IsListAttribute(tree, name))
            tree.SetCurrentStringByName(name, ValueNameOf(value), status);
        else
            tree.SetFormattedValueByName(name, status, value);
    });
}

int32_t kroGetCameraAttributeString(KroSessionId session, const char* name, char* text, uint32_t size)
{
    if (AnyNull(name, text))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithTree(session, kAnyState, [&](CameraAttributeList& tree, Status& status) {
        // The string goes straight into the caller's buffer with its full size; only the numeric
        // branch holds back the last byte.
        if (IsListAttribute(tree, name))
            tree.GetCurrentStringByName(name, text, size, status);
        else
            CopyNumberAsText(tree.GetFormattedValueByName(name, status), text, size, status);
    });
}

int32_t kroSetCameraAttributeString(KroSessionId session, const char* name, const char* text)
{
    if (AnyNull(name, text))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithTree(session, kAnyState, [&](CameraAttributeList& tree, Status& status) {
        // A list attribute takes the text as a value's name, even if it looks like a number; only
        // a numeric attribute has it parsed.
        if (IsListAttribute(tree, name))
            tree.SetCurrentStringByName(name, text, status);
        else
            tree.SetFormattedValueByName(name, status, ParseDouble(text).value);
    });
}
