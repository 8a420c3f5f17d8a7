#pragma once

#include "User/Attribute/AttributeValue.h"

#include <cstdio>

/// The text forms of attribute files. A value's form ends with a line end, and 32-bit words are written as
/// signed numbers. A result of false means that the stream fails or the text is malformed or cut.
namespace zkvora::AttributeText {

bool Write(std::FILE* stream, uint32_t value);
bool Write(std::FILE* stream, Bool32 value);
bool Write(std::FILE* stream, uint64_t value);
bool Write(std::FILE* stream, double value);
bool Write(std::FILE* stream, const Rect& value);
bool Write(std::FILE* stream, const String& value);
bool Write(std::FILE* stream, const MaxLinesVector& value);
bool Write(std::FILE* stream, const PGWaveformVector& value);

bool Read(std::FILE* stream, uint32_t& value);
bool Read(std::FILE* stream, Bool32& value);
bool Read(std::FILE* stream, uint64_t& value);
bool Read(std::FILE* stream, double& value);
bool Read(std::FILE* stream, Rect& value);
bool Read(std::FILE* stream, String& value);
bool Read(std::FILE* stream, MaxLinesVector& value);
bool Read(std::FILE* stream, PGWaveformVector& value);

/// The id that precedes a value on its line.
bool WriteId(std::FILE* stream, AttributeId id);
bool ReadId(std::FILE* stream, AttributeId& id);

/// Drops the rest of the line.
bool SkipLine(std::FILE* stream);

/// Drops the empty lines that may stand before a count or an entry.
void SkipEmptyLines(std::FILE* stream);

} // namespace zkvora::AttributeText
