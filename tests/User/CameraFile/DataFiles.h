/*
 * Gives tests one way to write, read and search files in the interface-file directory by bare
 * name; contents pass through whole, as a single string.
 */
#pragma once

#include "support/Paths.h"

#include <string>

namespace zkvora::test {

/// The files of the interface-file directory, by name.
inline std::string DataPath(const std::string& name)
{
    return "/c/zk-vora/data/" + name;
}

inline void WriteData(const std::string& name, const std::string& content)
{
    WriteTextFile(DataPath(name), content);
}

inline std::string ReadData(const std::string& name)
{
    return ReadTextFile(DataPath(name));
}

inline bool Contains(const std::string& text, const std::string& expected)
{
    return text.find(expected) != std::string::npos;
}

} // namespace zkvora::test
