#pragma once

#include <cstdint>

namespace zkvora {

/// Raises a counter for the length of a scope.
class ScopedCount {
public:
    explicit ScopedCount(uint32_t& count) : count_(count) { ++count_; }
    ~ScopedCount() { --count_; }

    ScopedCount(const ScopedCount&) = delete;
    ScopedCount& operator=(const ScopedCount&) = delete;

private:
    uint32_t& count_;
};

} // namespace zkvora
