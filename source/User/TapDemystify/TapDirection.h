/*
 * Splits a tap's starting corner into separate vertical and horizontal tests, so each axis can be
 * handled alone.
 */
#pragma once

#include "Shared/Records/TapGeometry.h"

namespace zkvora {

constexpr bool StartsAtTop(TapDirection direction)
{
    return direction == TapDirection::LeftTop || direction == TapDirection::RightTop;
}

constexpr bool StartsAtRight(TapDirection direction)
{
    return direction == TapDirection::RightBottom || direction == TapDirection::RightTop;
}

} // namespace zkvora
