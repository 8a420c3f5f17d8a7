#include "User/CameraFile/Ini/IniFileReaderWriter.h"

#include "Shared/Text.h"
#include "User/Attribute/AttributeBinder.h"
#include "User/CameraFile/DataDirectory.h"

namespace zkvora {
namespace {

constexpr size_t kMaxValueLength = 255;

} // namespace

void IniFileReaderWriter::Read(Status& status)
{
    const std::string text = ReadDataFile(path_, KRO_ERR_FILE_ACCESS, status);
    if (!IsError(status) && !sections_.Parse(text, IniSections::EmptyQuotes::AreAValue))
        SetError(status, KRO_ERR_INVALID_FILE);
}

void IniFileReaderWriter::Write(Status& status) const
{
    WriteDataFile(path_, Text(), KRO_ERR_FILE_ACCESS, status);
}

const std::string* IniFileReaderWriter::FindValue(std::string_view section, std::string_view key) const
{
    return sections_.Find(section, key);
}

std::string IniFileReaderWriter::GetValue(std::string_view section, std::string_view key,
                                          Status& status) const
{
    const std::string* value = FindValue(section, key);
    if (!value)
        SetError(status, KRO_ERR_INVALID_FILE);
    return IsError(status) ? std::string() : *value;
}

void IniFileReaderWriter::SetValue(std::string_view section, std::string_view key, std::string_view value,
                                   Status& status)
{
    if (!IsError(status))
        sections_.Set(section, key, value);
}

void IniFileReaderWriter::AddValue(std::string_view section, std::string_view key, std::string_view value,
                                   Status& status)
{
    if (!IsError(status))
        sections_.Add(section, key, value);
}

void IniFileReaderWriter::RemoveValue(std::string_view section, std::string_view key)
{
    sections_.Remove(section, key);
}

uint32_t IniFileReaderWriter::GetNumber(std::string_view section, std::string_view key, Status& status) const
{
    return ParseUnsigned(GetValue(section, key, status)).value;
}

void IniFileReaderWriter::SetNumber(std::string_view section, std::string_view key, uint32_t value,
                                    Status& status)
{
    SetValue(section, key, std::to_string(value), status);
}

void IniFileReaderWriter::SetFromBinder(std::string_view section, std::string_view key,
                                        const AttributeBinderBase& binder, Status& status)
{
    // One character more than is allowed tells a text that was cut from one that just fits.
    char buffer[kMaxValueLength + 2] = {};
    binder.GetAsString(buffer, sizeof buffer);
    const std::string_view text = buffer;
    if (text.size() > kMaxValueLength || text.find('\n') != std::string_view::npos)
        SetError(status, KRO_ERR_INVALID_FILE);
    SetValue(section, key, text, status);
}

} // namespace zkvora
