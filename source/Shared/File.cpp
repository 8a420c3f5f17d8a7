#include "Shared/File.h"

#include <algorithm>
#include <array>

namespace zkvora {

std::optional<std::string> ReadToEnd(std::FILE* file, std::size_t limit)
{
    std::string content;
    std::array<char, 4096> chunk;
    while (content.size() < limit) {
        const std::size_t wanted = std::min(chunk.size(), limit - content.size());
        const std::size_t count = std::fread(chunk.data(), 1, wanted, file);
        if (count == 0)
            break;
        content.append(chunk.data(), count);
    }
    if (std::ferror(file))
        return std::nullopt;
    return content;
}

bool IsOfReadableSize(std::FILE* file)
{
    // A file too large for the position's type fails the seek or the tell, and counts as too large.
    const bool fits = std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) >= 0 &&
                      static_cast<unsigned long>(std::ftell(file)) <= kMaxReadableFileSize;
    std::rewind(file);
    return fits;
}

} // namespace zkvora
