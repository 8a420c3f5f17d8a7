#pragma once

#include <cstddef>
#include <new>

namespace zkvora {

/// Static storage for objects that are made while the module loads and never destroyed, so that loading needs
/// no heap and unloading leaks nothing. It has no lock: static initialisers run on one thread.
template <size_t bytesOn32Bit>
class PrototypePool {
public:
    void* Allocate(size_t size)
    {
        const size_t rounded = (size + kAlignment - 1) & ~(kAlignment - 1);
        if (rounded > sizeof(storage_) - used_)
            throw std::bad_alloc();
        void* const block = storage_ + used_;
        used_ += rounded;
        return block;
    }

private:
    static constexpr size_t kAlignment = 8;

    alignas(kAlignment) std::byte storage_[bytesOn32Bit * (sizeof(void*) / 4)]{};
    size_t used_ = 0;
};

} // namespace zkvora
