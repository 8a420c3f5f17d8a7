// A count of what many threads are doing at once, that each thread can raise and lower without the others.
#pragma once

#include "Platform/Thread.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

namespace zkvora {

/// A count that threads raise and lower often and that is read seldom. Each thread changes one of several
/// words on cache lines of their own, so threads on different processors do not pass one line to and fro, and
/// a thread must lower what it raised itself. It needs no set-up, so it also serves before the module starts.
class SpreadCount {
public:
    void Raise() { ++Word(); }
    void Lower() { --Word(); }
    bool IsZero() const
    {
        return std::ranges::all_of(words_, [](const Spread& spread) { return spread.count == 0; });
    }

private:
    static constexpr std::size_t kWords = 16;

    struct alignas(64) Spread {
        std::atomic<uint32_t> count{0};
    };

    std::atomic<uint32_t>& Word() { return words_[tThreadUtility::getCurrentThreadId() % kWords].count; }

    std::array<Spread, kWords> words_{};
};

} // namespace zkvora
