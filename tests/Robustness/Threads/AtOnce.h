#pragma once

#include <array>
#include <cstdint>
#include <future>
#include <latch>

namespace zkvora::test {

/// Makes both calls at the same moment, each on a thread of its own, and gives their statuses in order.
template <class First, class Second>
std::array<int32_t, 2> AtOnce(First first, Second second)
{
    std::latch start(2);
    auto one = std::async(std::launch::async, [&] {
        start.arrive_and_wait();
        return first();
    });
    auto other = std::async(std::launch::async, [&] {
        start.arrive_and_wait();
        return second();
    });
    return {one.get(), other.get()};
}

} // namespace zkvora::test
