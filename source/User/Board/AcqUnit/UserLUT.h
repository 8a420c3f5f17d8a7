#pragma once

#include <cstdint>
#include <span>

namespace zkvora {

/// A unit's user look-up table, plane after plane. A unit that has one owns it and its entries, and the
/// board's access lock guards both.
class UserLUT {
public:
    UserLUT(uint32_t entriesPerPlane, uint32_t numPlanes, uint32_t* entries)
        : entriesPerPlane_(entriesPerPlane), numPlanes_(numPlanes), entries_(entries)
    {}

    uint32_t GetNumPlanes() const { return numPlanes_; }
    std::span<uint32_t> GetPlane(uint32_t plane) const
    {
        return {entries_ + size_t{plane} * entriesPerPlane_, entriesPerPlane_};
    }

private:
    uint32_t entriesPerPlane_;
    uint32_t numPlanes_;
    uint32_t* entries_;
};

} // namespace zkvora
