// One libFuzzer program for all readers; ZKVORA_FUZZ_READER names the one to run.
#include "Readers.h"

#include "Module/ClientDllMain.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using zkvora::fuzz::kReaders, zkvora::fuzz::Reader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const zkvora::tClientDllMain module;
    static const char* const name = std::getenv("ZKVORA_FUZZ_READER");
    const auto* const reader = std::ranges::find(kReaders, name ? name : "", &Reader::name);
    if (reader == kReaders.end() || !reader->read({reinterpret_cast<const char*>(data), size}))
        std::abort();
    return 0;
}
