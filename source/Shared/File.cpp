#include "Shared/File.h"

#include <array>

namespace zkvora {

std::optional<std::string> ReadToEnd(std::FILE* file)
{
    std::string content;
    std::array<char, 4096> chunk;
    while (const std::size_t count = std::fread(chunk.data(), 1, chunk.size(), file))
        content.append(chunk.data(), count);
    if (std::ferror(file))
        return std::nullopt;
    return content;
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    const File file = OpenFile(path, "rb");
    return file ? ReadToEnd(file.get()) : std::nullopt;
}

bool CloseWrittenFile(File file)
{
    const bool written = !std::ferror(file.get());
    return std::fclose(file.release()) == 0 && written;
}

} // namespace zkvora
