#pragma once

#include <algorithm>
#include <cstdint>

namespace zkvora {

/// A rectangle of pixels. The order of the fields is that of the kernel records and of the attribute value;
/// text and the C interface each use another, so build one with `Rect::Of({.left = ...})`.
struct Rect {
    uint32_t left = 0;
    uint32_t width = 0;
    uint32_t top = 0;
    uint32_t height = 0;
    uint32_t right = 0;  ///< left + width
    uint32_t bottom = 0; ///< top + height

    struct Extent {
        uint32_t left = 0;
        uint32_t top = 0;
        uint32_t width = 0;
        uint32_t height = 0;
    };

    static constexpr Rect Of(const Extent& e)
    {
        return {e.left, e.width, e.top, e.height, e.left + e.width, e.top + e.height};
    }

    /// An area that a caller names. An edge that would lie past the last coordinate stops there, so that the
    /// area lies beyond every image, as a shorter one beyond its edge does, instead of wrapping round into
    /// it.
    static constexpr Rect Area(const Extent& e)
    {
        const auto farEdge = [](uint32_t start, uint32_t extent) {
            return extent > UINT32_MAX - start ? UINT32_MAX : start + extent;
        };
        return {e.left, e.width, e.top, e.height, farEdge(e.left, e.width), farEdge(e.top, e.height)};
    }

    /// Recomputes `right` and `bottom` after a field was changed.
    constexpr void UpdateEdges()
    {
        right = left + width;
        bottom = top + height;
    }

    /// Takes another rectangle's position and size, whatever its `right` and `bottom` hold.
    constexpr void Assign(const Rect& other)
    {
        *this = other;
        UpdateEdges();
    }

    constexpr bool IsEmpty() const { return width == 0 || height == 0; }

    /// All zero when the two share no pixel.
    constexpr Rect Intersection(const Rect& other) const
    {
        const uint32_t x0 = std::max(left, other.left);
        const uint32_t y0 = std::max(top, other.top);
        const uint32_t x1 = std::min(right, other.right);
        const uint32_t y1 = std::min(bottom, other.bottom);
        if (x0 >= x1 || y0 >= y1)
            return {};
        return Of({.left = x0, .top = y0, .width = x1 - x0, .height = y1 - y0});
    }

    /// The all-zero rectangle lies inside every other.
    constexpr bool LiesInside(const Rect& outer) const { return Intersection(outer) == *this; }

    constexpr bool operator==(const Rect&) const = default;
};

} // namespace zkvora
