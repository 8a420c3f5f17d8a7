#include "Shared/TransferCount.h"

#include <atomic>
#include <span>

namespace zkvora::TransferCount {
namespace {

using Word = std::atomic_ref<uint32_t>;

std::span<uint32_t> WordsOf(const PhysMemBlock& block)
{
    if (!block.kernelPointer || block.size < kSize)
        return {};
    return {reinterpret_cast<uint32_t*>(block.kernelPointer), block.size / sizeof(uint32_t)};
}

} // namespace

uint64_t Read(const PhysMemBlock& block)
{
    const std::span<uint32_t> words = WordsOf(block);
    if (words.empty())
        return 0;
    const uint32_t low = Word(words[0]).load(std::memory_order_acquire);
    return uint64_t{Word(words[1]).load(std::memory_order_relaxed)} << 32 | low;
}

void Publish(const PhysMemBlock& block, uint32_t low, uint32_t high)
{
    const std::span<uint32_t> words = WordsOf(block);
    if (words.empty())
        return;
    // The high word goes first, so that a carry never shows as a count of 0.
    Word(words[1]).store(high, std::memory_order_relaxed);
    Word(words[0]).store(low, std::memory_order_release);
}

void Clear(const PhysMemBlock& block)
{
    for (uint32_t& word : WordsOf(block))
        Word(word).store(0, std::memory_order_release);
}

} // namespace zkvora::TransferCount
