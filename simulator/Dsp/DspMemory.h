#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <vector>

namespace zkvora::sim {

/// The DSP's memory, as blocks at ascending addresses. No address is handed out twice, so a write through a
/// stale one shows as a stray. Its own lock guards it, and nothing is called with that held.
class DspMemory {
public:
    uint32_t Allocate(uint32_t size);
    void Free(uint32_t address);
    void FreeAll();
    std::size_t BlockCount();

    std::vector<uint8_t> Read(uint32_t address);
    /// False, with nothing written, unless one block holds the whole range.
    bool Write(uint32_t address, std::span<const uint8_t> bytes);

private:
    std::mutex mutex_;
    std::map<uint32_t, std::vector<uint8_t>> blocks_;
    uint64_t nextAddress_ = 0x10000;
};

} // namespace zkvora::sim
