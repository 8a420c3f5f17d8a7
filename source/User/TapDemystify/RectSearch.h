#pragma once

#include <cstdint>

#include "Shared/Rect.h"

namespace zkvora {

/// Offers the rectangles near `start` one by one, nearest first, until one is accepted. It lives on the stack
/// of a single fit.
struct RectSearch {
    Rect start;
    /// How far each horizontal and each vertical edge may move, inclusive.
    int64_t maxStepsX;
    int64_t maxStepsY;
    /// Edges move inwards, else outwards.
    bool shrink;
    /// The whole rectangle is moved before its size changes.
    bool offsetsFirst;

    /// `accept` takes a candidate and returns true to end the search.
    template <typename Accept>
    void Run(Accept accept) const
    {
        offsetsFirst ? MoveThenResize(accept) : ResizeThenMove(accept);
    }

private:
    int64_t Offset(uint32_t from, int64_t steps) const { return shrink ? from + steps : from - steps; }
    int64_t Size(uint32_t from, int64_t steps) const { return shrink ? from - steps : from + steps; }

    static Rect Candidate(int64_t left, int64_t top, int64_t width, int64_t height)
    {
        return Rect::Of({.left = static_cast<uint32_t>(left),
                         .top = static_cast<uint32_t>(top),
                         .width = static_cast<uint32_t>(width),
                         .height = static_cast<uint32_t>(height)});
    }

    /// Calls `visit(width, height)` for the sizes that follow once the near edges have moved by dx and dy.
    template <typename Visit>
    bool AnySize(int64_t dx, int64_t dy, Visit visit) const
    {
        for (int64_t dw = 0; dw <= maxStepsX && Size(start.width, dx + dw) > 0; ++dw) {
            for (int64_t dh = 0; dh <= maxStepsY && Size(start.height, dy + dh) > 0; ++dh) {
                if (visit(Size(start.width, dx + dw), Size(start.height, dy + dh)))
                    return true;
            }
        }
        return false;
    }

    /// Calls `visit(dx, dy)` for the moves that leave the near edges at or beyond the origin.
    template <typename Visit>
    bool AnyOffset(Visit visit) const
    {
        for (int64_t dx = 0; dx <= maxStepsX && Offset(start.left, dx) >= 0; ++dx) {
            for (int64_t dy = 0; dy <= maxStepsY && Offset(start.top, dy) >= 0; ++dy) {
                if (visit(dx, dy))
                    return true;
            }
        }
        return false;
    }

    /// A near edge that has passed the far one leaves no size to offer.
    template <typename Accept>
    bool ResizeThenMove(Accept& accept) const
    {
        return AnyOffset([&](int64_t dx, int64_t dy) {
            return AnySize(dx, dy, [&](int64_t width, int64_t height) {
                return accept(Candidate(Offset(start.left, dx), Offset(start.top, dy), width, height));
            });
        });
    }

    template <typename Accept>
    bool MoveThenResize(Accept& accept) const
    {
        return AnySize(0, 0, [&](int64_t width, int64_t height) {
            return AnyOffset([&](int64_t dx, int64_t dy) {
                return accept(Candidate(Offset(start.left, dx), Offset(start.top, dy), width, height));
            });
        });
    }
};

} // namespace zkvora
