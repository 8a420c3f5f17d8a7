#pragma once

#include "Shared/Rect.h"

#include <ostream>

namespace zkvora {

inline void PrintTo(const Rect& rect, std::ostream* out)
{
    *out << rect.width << "x" << rect.height << " at " << rect.left << "," << rect.top;
}

namespace test {

constexpr Rect At(uint32_t left, uint32_t top, uint32_t width, uint32_t height)
{
    return Rect::Of({.left = left, .top = top, .width = width, .height = height});
}

} // namespace test
} // namespace zkvora
