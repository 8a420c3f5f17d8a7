// A key is a directory "NAME.key" below the root's "registry", and a value a file "NAME.value" in it that
// holds a string's bytes.
#include "Platform/Registry.h"

#include "Platform/FileSystem.h"
#include "Platform/Status.h"
#include "PlatformHost/Immortal.h"
#include "PlatformHost/Overrides.h"
#include "PlatformHost/Paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <new>

namespace zkvora::host {
namespace {

constexpr int32_t kDone = 0;
constexpr int32_t kRefused = 1;

struct OpenKeys {
    std::mutex mutex;
    std::map<HKEY, std::string> directories;
    HKEY last = 0;
};

std::optional<std::string> DirectoryOf(HKEY key)
{
    if (key == HKEY_LOCAL_MACHINE) {
        const std::optional<std::string> root = RootDirectory();
        return root ? std::optional(*root + "/registry") : std::nullopt;
    }
    auto& keys = Immortal<OpenKeys>();
    const std::lock_guard guard(keys.mutex);
    const auto entry = keys.directories.find(key);
    return entry != keys.directories.end() ? std::optional(entry->second) : std::nullopt;
}

/// Leaves nothing in a name that could lead out of its directory.
std::string Escaped(std::string_view name)
{
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string escaped;
    for (const unsigned char c : name) {
        if (c == '/' || c == '%' || c < ' ' || c > '~')
            escaped += {'%', kHex[c / 16], kHex[c % 16]};
        else
            escaped += static_cast<char>(c);
    }
    return escaped;
}

std::optional<std::string> SubKeyDirectory(HKEY parent, std::string_view name)
{
    std::optional<std::string> directory = DirectoryOf(parent);
    while (directory && !name.empty()) {
        const std::string_view level = name.substr(0, name.find('\\'));
        if (!level.empty())
            *directory += '/' + Escaped(level) + ".key";
        name.remove_prefix(std::min(level.size() + 1, name.size()));
    }
    return directory;
}

std::optional<std::string> ValueFile(HKEY key, const char* valueName)
{
    const std::optional<std::string> directory = DirectoryOf(key);
    return directory ? std::optional(*directory + '/' + Escaped(valueName) + ".value") : std::nullopt;
}

bool RemoveTree(const std::string& path)
{
    if (fileRemove(path.c_str()) || !fileExists(path.c_str()))
        return true;
    for (const std::string& name : directoryList(path.c_str()).value_or(std::vector<std::string>()))
        RemoveTree(path + '/' + name);
    return fileRemove(path.c_str());
}

bool ReadValue(const std::string& path, char* data, uint32_t* size)
{
    std::FILE* const file = fileOpen(path.c_str(), "rb");
    if (!file)
        return false;
    struct stat info {};
    const bool fits = fstat(fileno(file), &info) == 0 && static_cast<uint64_t>(info.st_size) <= *size;
    *size = static_cast<uint32_t>(info.st_size);
    const bool read = fits && std::fread(data, 1, *size, file) == *size;
    std::fclose(file);
    return read;
}

template <class Operation>
int32_t Attempt(Operation operation) noexcept
try {
    return operation() ? kDone : kRefused;
} catch (const std::bad_alloc&) {
    return kStatusOutOfMemory;
}

} // namespace

std::size_t OpenRegistryKeyCount()
{
    auto& keys = Immortal<OpenKeys>();
    const std::lock_guard guard(keys.mutex);
    return keys.directories.size();
}

} // namespace zkvora::host

using namespace zkvora::host;

int32_t RegCreateKeyA(HKEY parent, const char* name, HKEY* result) noexcept
{
    return Attempt([&] {
        const std::optional<std::string> directory = SubKeyDirectory(parent, name);
        if (!directory || !directoryCreate(directory->c_str()))
            return false;
        auto& keys = Immortal<OpenKeys>();
        const std::lock_guard guard(keys.mutex);
        keys.last = keys.last % INT32_MAX + 1;
        keys.directories.emplace(keys.last, *directory);
        *result = keys.last;
        return true;
    });
}

int32_t RegQueryValueExA(HKEY key, const char* valueName, uint32_t /*reserved*/, uint32_t* type, char* data,
                         uint32_t* size) noexcept
{
    if (type)
        *type = kRegistryString;
    return Attempt([&] {
        const std::optional<std::string> file = ValueFile(key, valueName);
        return file && ReadValue(*file, data, size);
    });
}

int32_t RegSetValueExA(HKEY key, const char* valueName, uint32_t /*reserved*/, uint32_t type,
                       const char* data, uint32_t size) noexcept
{
    return Attempt([&] {
        const std::optional<std::string> file = ValueFile(key, valueName);
        return type == kRegistryString && file && fileReplace(file->c_str(), {data, size});
    });
}

int32_t RegDeleteKeyA(HKEY key, const char* name) noexcept
{
    return Attempt([&] {
        const std::optional<std::string> directory = SubKeyDirectory(key, name);
        return directory && directory != DirectoryOf(key) && RemoveTree(*directory);
    });
}

int32_t RegCloseKey(HKEY key) noexcept
{
    auto& keys = Immortal<OpenKeys>();
    const std::lock_guard guard(keys.mutex);
    return keys.directories.erase(key) == 1 ? kDone : kRefused;
}
