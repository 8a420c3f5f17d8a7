/*
 * Checks light records, builds and compares their identities, and turns curve text or a
 * hexadecimal blob into numbers. ParseLightingCurvePoints checks the blob's CRC, decodes it to
 * text, reads that text into the plain values and only then empties the blob, which marks the
 * record as plain. The small text readers share one string view and move its start forward as they
 * go, so they must be called in the order of the fields.
 */
#include "User/CameraFile/Light/LightRecord.h"

#include "Shared/Text.h"
#include "User/CameraFile/Light/LightConfigFile.h"

#include <boost/crc.hpp>

#include <algorithm>
#include <array>

namespace zkvora {
namespace {

using ZKVORAShared::LightFileConstants::TokenSeparator;

// A 32-bit CRC written in hexadecimal.
constexpr size_t kCheckValueDigits = 8;
constexpr size_t kMaxPointLength = 127;
constexpr int kHexadecimal = 16;
constexpr int kAnyBase = 0;

/// Never reads past the field, so it is safe on a record that has not been checked.
template <size_t Size>
std::string_view TextOf(const char (&field)[Size])
{
    return {field, std::find(field, field + Size, '\0')};
}

template <size_t... Sizes>
bool AreTerminated(const char (&... fields)[Sizes])
{
    // An unterminated field gives its full size, so only a smaller one proves a terminator.
    return ((TextOf(fields).size() < Sizes) && ...);
}

// The views point into the record and must not outlive it.
std::array<std::string_view, 4> IdentityOf(const LightRecord& record)
{
    return {TextOf(record.identity1), TextOf(record.identity2), TextOf(record.identity3),
            TextOf(record.identity4)};
}

/// Moves the text past the next such character; false when there is none.
bool SkipPast(std::string_view& text, char character)
{
    const size_t found = text.find(character);
    if (found != std::string_view::npos)
        text.remove_prefix(found + 1);
    return found != std::string_view::npos;
}

// Only a missing character gives false; what ParseDouble makes of the rest is taken as it is.
bool ReadNumberAfter(std::string_view& text, char character, double& number)
{
    if (!SkipPast(text, character))
        return false;
    const Parsed<double> parsed = ParseDouble(text);
    number = parsed.value;
    text.remove_prefix(parsed.length);
    return true;
}

bool AppendPoint(std::string_view piece, LightRecord& record)
{
    if (record.curvePointCount == LightRecord::kMaxCurvePoints)
        return false;
    // Counted before its numbers are read, so on failure the caller must clear the points.
    LightCurvePoint& point = record.curvePoints[record.curvePointCount++];
    return ReadNumberAfter(piece, '(', point.x) && ReadNumberAfter(piece, ',', point.y);
}

void ClearPoints(LightRecord& record)
{
    std::ranges::fill(record.curvePoints, LightCurvePoint{});
    record.curvePointCount = 0;
}

// The check value is no text, and one of its bytes could pass for the end of another point.
std::string DecodeBlob(std::string_view blob)
{
    blob.remove_suffix(kCheckValueDigits);
    std::string text;
    // Needs an even number of digits, two for each byte: "28" gives "(".
    for (; !blob.empty(); blob.remove_prefix(2))
        text += static_cast<char>(ParseUnsigned(blob.substr(0, 2), kHexadecimal).value);
    return text.substr(0, text.find('\0'));
}

// The text "0;1.5;50;(2,10)" gives algorithm 0, current 1.5, duty cycle 50 and one point. On
// false, some of these may already have been overwritten.
bool ParseBlobText(std::string_view text, LightRecord& record)
{
    record.algorithm = ParseUnsigned(text, kAnyBase).value;
    if (!ReadNumberAfter(text, ';', record.maximumCurrentContinuous) ||
        !ReadNumberAfter(text, ';', record.maximumDutyCycleStrobed))
        return false;
    const std::string_view points = text.substr(std::min(text.find('('), text.size()));
    return points.size() > 2 && record.algorithm == 0 && ParseCurvePoints(points, record);
}

} // namespace

void LightRecord::Clear()
{
    *this = {};
}

bool LightRecord::IsWellFormed() const
{
    return curvePointCount <= kMaxCurvePoints &&
           AreTerminated(identity1, identity2, identity3, identity4, signerName, signerPublicKey,
                         masterSignerName, keyStoreSignature, digitalSigner, digitalSignature, binaryBlob);
}

std::string LightRecord::GetIdentity() const
{
    std::string identity;
    for (const std::string_view field : IdentityOf(*this)) {
        if (field.empty())
            return {};
        identity.append(identity.empty() ? "" : TokenSeparator).append(field);
    }
    return identity;
}

std::string LightRecord::GetSignedIdentity() const
{
    std::string identity = GetIdentity();
    if (!identity.empty() && digitalSigner[0] != '\0')
        identity.append(TokenSeparator).append(TextOf(digitalSigner));
    return identity;
}

bool LightRecord::IsBlobCrcValid(Status& status) const
{
    if (IsError(status))
        return false;
    if (!HasBinaryBlob())
        return algorithm == 0 && curvePointCount > 0;
    const std::string_view blob = TextOf(binaryBlob);
    // A blob of 8 digits or fewer would leave nothing for the check value to cover.
    if (blob.size() <= kCheckValueDigits)
        return false;

    // The check value covers the hexadecimal characters, not the bytes that they stand for.
    const size_t covered = blob.size() - kCheckValueDigits;
    boost::crc_32_type crc;
    crc.process_bytes(blob.data(), covered);
    return crc.checksum() == ParseUnsigned(blob.substr(covered), kHexadecimal).value;
}

bool CompareLightRecords(const LightRecord& a, const LightRecord& b)
{
    return std::ranges::equal(IdentityOf(a), IdentityOf(b), EqualsIgnoringCase) &&
           EqualsIgnoringCase(TextOf(a.digitalSigner), TextOf(b.digitalSigner));
}

bool ParseCurvePoints(std::string_view text, LightRecord& record)
{
    ClearPoints(record);
    // A ")" at the very start ends the list but keeps the points so far: "(1,2))" gives one point.
    // A piece without "(" or ",", or a 33rd point, discards them all.
    for (size_t end = text.find(')'); end != std::string_view::npos && end != 0; end = text.find(')')) {
        if (!AppendPoint(text.substr(0, std::min(end, kMaxPointLength)), record)) {
            ClearPoints(record);
            break;
        }
        text.remove_prefix(end + 1);
    }
    return record.curvePointCount > 0;
}

void ParseLightingCurvePoints(LightRecord& record, Status& status)
{
    if (IsError(status) || !record.HasBinaryBlob())
        return;
    const std::string_view blob = TextOf(record.binaryBlob);
    // The order matters: the CRC check proves more than 8 digits, and the even length keeps
    // DecodeBlob from stepping past the end.
    if (!record.IsBlobCrcValid(status) || blob.size() % 2 != 0 || !ParseBlobText(DecodeBlob(blob), record))
        return SetError(status, kLightRecordMalformed);
    // Emptied only on success. The record then counts as plain, and a second call does nothing.
    std::ranges::fill(record.binaryBlob, '\0');
}

} // namespace zkvora
