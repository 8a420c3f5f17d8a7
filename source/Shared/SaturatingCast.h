#pragma once

#include <concepts>
#include <limits>

namespace zkvora {

/// Converts towards zero. Values beyond the type's range give its nearest limit and NaN gives 0, where a
/// plain cast is undefined and differs between processors.
template <std::integral T>
constexpr T SaturatingCast(double value)
{
    using Limits = std::numeric_limits<T>;
    if (value >= static_cast<double>(Limits::max()))
        return Limits::max();
    if (value > static_cast<double>(Limits::min()))
        return static_cast<T>(value);
    return value <= static_cast<double>(Limits::min()) ? Limits::min() : T{0};
}

} // namespace zkvora
