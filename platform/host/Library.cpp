#include "Platform/Library.h"

#include "PlatformHost/Immortal.h"
#include "PlatformHost/Libraries.h"
#include "PlatformHost/Report.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace zkvora::host {
namespace {

struct Announcements {
    std::mutex mutex;
    std::map<std::string_view, FunctionLookup> lookups;
};

std::optional<FunctionLookup> FindAnnounced(const char* name)
{
    auto& announced = Immortal<Announcements>();
    const std::lock_guard guard(announced.mutex);
    const auto entry = announced.lookups.find(name);
    return entry != announced.lookups.end() ? std::optional(entry->second) : std::nullopt;
}

class AnnouncedLibrary final : public iLib {
public:
    explicit AnnouncedLibrary(FunctionLookup lookup) : lookup_(lookup) {}

    void* getFunction(const char* name) noexcept override { return lookup_(name); }

private:
    const FunctionLookup lookup_;
};

class SharedLibrary final : public iLib {
public:
    explicit SharedLibrary(const std::string& fileName)
    {
        handle_ = dlopen((OwnDirectory() + fileName).c_str(), RTLD_NOW);
        if (!handle_)
            handle_ = dlopen(fileName.c_str(), RTLD_NOW);
        if (handle_)
            lookup_ = reinterpret_cast<FunctionLookup>(dlsym(handle_, "libFindFunction"));
    }

    ~SharedLibrary() override
    {
        if (handle_)
            dlclose(handle_);
    }

    bool IsLoaded() const { return handle_ != nullptr; }
    void* getFunction(const char* name) noexcept override
    {
        return lookup_ ? lookup_(name) : dlsym(handle_, name);
    }

private:
    /// With its final slash.
    static std::string OwnDirectory()
    {
        Dl_info info{};
        dladdr(reinterpret_cast<const void*>(&FindAnnounced), &info);
        const std::string path = info.dli_fname ? info.dli_fname : "";
        return path.substr(0, path.rfind('/') + 1);
    }

    void* handle_ = nullptr;
    FunctionLookup lookup_ = nullptr;
};

iLib* Load(const char* name)
{
    if (const std::optional<FunctionLookup> lookup = FindAnnounced(name))
        return *lookup ? new AnnouncedLibrary(*lookup) : nullptr;

    auto library = std::make_unique<SharedLibrary>("lib" + std::string(name) + ".so");
    return library->IsLoaded() ? library.release() : nullptr;
}

} // namespace

void AnnounceLibrary(const char* name, FunctionLookup lookup)
{
    auto& announced = Immortal<Announcements>();
    const std::lock_guard guard(announced.mutex);
    announced.lookups[name] = lookup;
}

void WithdrawLibrary(const char* name)
{
    auto& announced = Immortal<Announcements>();
    const std::lock_guard guard(announced.mutex);
    announced.lookups.erase(name);
}

} // namespace zkvora::host

iLib* libLoad(const iLib::tParam& param, int32_t* status) noexcept
try {
    iLib* const library = zkvora::host::Load(param.name);
    if (!library)
        zkvora::host::Fail(status, kStatusLibraryNotFound);
    return library;
} catch (const std::bad_alloc&) {
    zkvora::host::Fail(status, kStatusOutOfMemory);
    return nullptr;
}

void libUnload(iLib* library) noexcept
{
    delete library;
}
