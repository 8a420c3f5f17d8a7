// Camera files as texts in memory.
#pragma once

#include "User/CameraFile/CameraFileWriter.h"
#include "User/CameraFile/Language/ParseContext.h"

#include <gtest/gtest.h>

#include <string>

namespace zkvora::test {

/// A file with these top-level statements.
inline std::string CameraText(const std::string& statements)
{
    return "CameraFile (6.64) { " + statements + " }";
}

/// A file with one section.
inline std::string SectionText(const std::string& statements, const std::string& type = "9587")
{
    return CameraText("InterfaceInfo (" + type + ") { " + statements + " }");
}

struct DocumentStatus {
    Status constructed = 0;
};

/// A document that needs no status to be made.
class Document : private DocumentStatus, public ParseContext {
public:
    Document() : ParseContext(constructed, 6.64) {}

    /// Fails the test unless the text parses.
    explicit Document(const std::string& text) : Document()
    {
        EXPECT_EQ(Parse(text), 0) << GetErrorText() << "\n" << text;
    }

    std::string Text() const
    {
        CameraFileWriter out;
        Print(out);
        EXPECT_TRUE(out.IsReadable());
        return out.Text();
    }
};

inline InterfaceInfo ParseSection(const std::string& statements, const std::string& type = "9587")
{
    Document document(SectionText(statements, type));
    return document.GetNumInterfaces() != 0 ? document.GetInterfaceAt(0) : InterfaceInfo();
}

/// The text on one line, with one blank wherever it has white space.
inline std::string OnOneLine(const std::string& text)
{
    std::string line;
    for (const char character : text) {
        if (character != ' ' && character != '\n')
            line += character;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

/// The section's statements on one line.
inline std::string StatementsOf(const InterfaceInfo& section)
{
    CameraFileWriter out;
    section.Print(out, false);
    return OnOneLine(out.Text());
}

} // namespace zkvora::test
