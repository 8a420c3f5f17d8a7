#pragma once

#include "Shared/File.h"
#include "User/Attribute/AttributeMap.h"
#include "User/Attribute/BoardAttribute.h"
#include "User/Attribute/Managers/SimpleManagers.h"

#include <cstdio>
#include <string>

namespace zkvora::test {

/// A stored value that needs no owner.
template <typename T>
std::unique_ptr<TypedAttribute<T>> LooseAttribute(const T& value, BoardRights rights = {true, true})
{
    using Manager = AttributeManagers::Simple<T>;
    return std::make_unique<BoardAttribute<T, Manager>>(
        Manager(value), AttributeDescription{"", "", kAccessOrdinary}, rights);
}

/// A temporary file that starts with the given text.
class TextStream {
public:
    explicit TextStream(const std::string& text = {})
    {
        std::fwrite(text.data(), 1, text.size(), Get());
        std::rewind(Get());
    }

    std::FILE* Get() const { return file_.get(); }

    std::string Text() const
    {
        std::rewind(Get());
        std::string text;
        for (int character = 0; (character = std::fgetc(Get())) != EOF;)
            text.push_back(static_cast<char>(character));
        return text;
    }

private:
    File file_{std::tmpfile()};
};

inline std::string FileText(const AttributeMap& map)
{
    TextStream stream;
    Status status = 0;
    map.Write(stream.Get(), status);
    return stream.Text();
}

inline Status ReadFileText(const AttributeMap& map, const std::string& text)
{
    Status status = 0;
    map.Read(TextStream(text).Get(), status);
    return status;
}

} // namespace zkvora::test
