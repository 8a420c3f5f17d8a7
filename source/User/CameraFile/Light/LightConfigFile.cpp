/*
 * Loads an ini-style light configuration into records, adding at most one per identity and signer.
 * LoadLightConfigFile drives it: the key store's values are read once and copied into every
 * record, the section name supplies the identity, and the keys supply either a binary blob or
 * plain values. The finished record is matched against the filter and merged into the caller's
 * list. A failed load ends the work early, while a section whose name does not parse is skipped.
 */
#include "User/CameraFile/Light/LightConfigFile.h"

#include "Shared/Allocation.h"
#include "Shared/SaturatingCast.h"
#include "Shared/Text.h"
#include "User/CameraFile/DataDirectory.h"

#include <algorithm>

namespace zkvora {

namespace ZKVORAShared {

IniFile::IniFile(const char* path, Status& status)
{
    CatchOutOfMemory(
        status, [&] { path_ = path; }, kNoMemory);
}

void IniFile::Load(Status& status)
{
    const auto load = [&] {
        Status readStatus = 0;
        const std::string text = ReadDataFile(path_, kCannotOpen, readStatus);
        if (IsError(readStatus))
            SetError(status, kCannotOpen);
        else if (!sections_.Parse(text, IniSections::EmptyQuotes::AreNoValue))
            SetError(status, kPairBeforeSection);
    };
    if (!IsError(status))
        CatchOutOfMemory(status, load, kNoMemory);
}

// The value is left untouched when the key is missing or the status is already an error.
void IniFile::GetValue(std::string_view section, std::string_view key, std::string& value,
                       Status& status) const
{
    const std::string* found = sections_.Find(section, key);
    if (!found)
        SetError(status, kKeyMissing);
    if (!IsError(status))
        CatchOutOfMemory(
            status, [&] { value = *found; }, kNoMemory);
}

} // namespace ZKVORAShared

namespace {

using namespace ZKVORAShared::LightFileConstants;
using Section = IniSections::Section;

/// The field is all zeros before; a text that is too long is cut.
template <size_t Size>
void CopyText(char (&field)[Size], std::string_view text)
{
    // At most Size - 1 characters are written and no terminator, so the last zero of the field
    // ends the text.
    text.copy(field, Size - 1);
}

/// Empty for a missing key, and so 0 as a number.
std::string_view ReadKey(const Section& section, std::string_view key)
{
    const IniSections::Pair* pair = section.Find(key);
    return pair ? std::string_view(pair->value) : std::string_view();
}

double ReadKeyAsDouble(const Section& section, std::string_view key)
{
    return ParseDouble(ReadKey(section, key)).value;
}

/// A record with only the key store's values. After the first one that is missing, the rest stay empty.
LightRecord ReadKeyStore(const ZKVORAShared::IniFile& ini)
{
    LightRecord record{};
    Status status = 0;
    const auto read = [&](auto& field, const char* key) {
        std::string value;
        ini.GetValue(KeyStoreEntryLabel, key, value, status);
        CopyText(field, value);
    };
    read(record.signerName, "SignerName");
    read(record.signerPublicKey, "SignerPublicKey");
    read(record.masterSignerName, "MasterSignerName");
    read(record.keyStoreSignature, "DigitalSignature");
    return record;
}

// Splits "[A::B::C::D]" into its four parts, none of which may be empty. The last part runs to the
// first "]", so in "[A::B::C::D::E]" it is "D::E". On false the record may be partly filled, and
// the caller drops it.
bool ReadIdentity(std::string_view name, LightRecord& record)
{
    if (!name.starts_with('['))
        return false;
    name.remove_prefix(1);
    const auto take = [&name](auto& field, std::string_view terminator) {
        const size_t end = name.find(terminator);
        if (end == 0 || end == std::string_view::npos)
            return false;
        CopyText(field, name.substr(0, end));
        name.remove_prefix(end + terminator.size());
        return true;
    };
    return take(record.identity1, TokenSeparator) && take(record.identity2, TokenSeparator) &&
           take(record.identity3, TokenSeparator) && take(record.identity4, "]");
}

void ReadPlainValues(const Section& section, LightRecord& record)
{
    record.algorithm = SaturatingCast<uint32_t>(ReadKeyAsDouble(section, "Algorithm"));
    // Another algorithm leaves the limits and points at zero, and IsBlobCrcValid then rejects the
    // record. A missing key reads as 0 and goes on.
    if (record.algorithm != 0)
        return;
    record.maximumCurrentContinuous = ReadKeyAsDouble(section, "MaximumCurrentContinuous");
    record.maximumDutyCycleStrobed = ReadKeyAsDouble(section, "MaximumDutyCycleStrobed");
    ParseCurvePoints(ReadKey(section, "LightingCurvePoints"), record);
    std::ranges::stable_sort(record.curvePoints, record.curvePoints + record.curvePointCount, {},
                             &LightCurvePoint::x);
}

void ReadValues(const Section& section, LightRecord& record)
{
    record.version = ReadKeyAsDouble(section, "Version");
    CopyText(record.binaryBlob, ReadKey(section, "BinaryBlob"));
    if (!record.HasBinaryBlob())
        return ReadPlainValues(section, record);
    // The limits of a record with a blob stay zero here; ParseLightingCurvePoints fills them when
    // it decodes the blob.
    CopyText(record.digitalSigner, ReadKey(section, "DigitalSigner"));
    CopyText(record.digitalSignature, ReadKey(section, "DigitalSignature"));
}

// The first record of an identity is kept even if it is invalid. A later one replaces it only when
// it is valid itself and either has a higher version or displaces an invalid one: valid 1.0, valid
// 2.0, invalid 3.0 leaves 2.0. Equal valid versions keep the earlier.
void KeepBestOfItsIdentity(const LightRecord& record, std::vector<LightRecord>& records)
{
    const auto earlier = std::ranges::find_if(
        records, [&](const LightRecord& other) { return CompareLightRecords(other, record); });
    if (earlier == records.end())
        return records.push_back(record);
    Status status = 0;
    if (record.IsBlobCrcValid(status) &&
        (record.version > earlier->version || !earlier->IsBlobCrcValid(status)))
        *earlier = record;
}

} // namespace

void LoadLightConfigFile(ZKVORAShared::IniFile& ini, std::vector<LightRecord>& records, const char* filter)
{
    Status status = 0;
    ini.Load(status);
    if (IsError(status))
        return;
    const LightRecord keyStore = ReadKeyStore(ini);
    for (const Section& section : ini.GetSections()) {
        LightRecord record = keyStore;
        // The name "[KeyStoreEntry]" has no "::" and so is skipped here too.
        if (!ReadIdentity(section.name, record))
            continue;
        ReadValues(section, record);
        // The filter has to wait for ReadValues, which sets the signer that a signed identity ends
        // with.
        if (!filter || EqualsIgnoringCase(record.GetSignedIdentity(), filter))
            KeepBestOfItsIdentity(record, records);
    }
}

} // namespace zkvora
