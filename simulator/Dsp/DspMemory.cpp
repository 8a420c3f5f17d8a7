#include "Dsp/DspMemory.h"

#include <algorithm>

namespace zkvora::sim {

uint32_t DspMemory::Allocate(uint32_t size)
{
    constexpr uint64_t kAlignment = 128;
    const std::lock_guard guard(mutex_);
    if (nextAddress_ + size > UINT32_MAX)
        return 0;
    const auto address = static_cast<uint32_t>(nextAddress_);
    blocks_.emplace(address, std::vector<uint8_t>(size));
    nextAddress_ += (size / kAlignment + 1) * kAlignment;
    return address;
}

void DspMemory::Free(uint32_t address)
{
    const std::lock_guard guard(mutex_);
    blocks_.erase(address);
}

void DspMemory::FreeAll()
{
    const std::lock_guard guard(mutex_);
    blocks_.clear();
}

std::size_t DspMemory::BlockCount()
{
    const std::lock_guard guard(mutex_);
    return blocks_.size();
}

std::vector<uint8_t> DspMemory::Read(uint32_t address)
{
    const std::lock_guard guard(mutex_);
    const auto block = blocks_.find(address);
    return block != blocks_.end() ? block->second : std::vector<uint8_t>();
}

bool DspMemory::Write(uint32_t address, std::span<const uint8_t> bytes)
{
    const std::lock_guard guard(mutex_);
    const auto following = blocks_.upper_bound(address);
    if (following == blocks_.begin())
        return false;

    auto& [start, block] = *std::prev(following);
    const uint32_t offset = address - start;
    if (uint64_t{offset} + bytes.size() > block.size())
        return false;
    std::ranges::copy(bytes, block.data() + offset);
    return true;
}

} // namespace zkvora::sim
