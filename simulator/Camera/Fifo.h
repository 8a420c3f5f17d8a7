#pragma once

#include <array>
#include <cstddef>

namespace zkvora::sim {

/// A hardware queue: it has a fixed depth, and drops what is pushed while it is full.
template <class T, std::size_t Depth>
class Fifo {
public:
    bool IsEmpty() const { return size_ == 0; }
    std::size_t Size() const { return size_; }
    T& operator[](std::size_t position) { return items_[(head_ + position) % Depth]; }
    const T& Front() const { return items_[head_]; }

    void Push(const T& item)
    {
        if (size_ < Depth)
            (*this)[size_++] = item;
    }

    void Pop()
    {
        if (IsEmpty())
            return;
        head_ = (head_ + 1) % Depth;
        --size_;
    }

    void Clear() { size_ = 0; }

private:
    std::array<T, Depth> items_{};
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};

} // namespace zkvora::sim
