#pragma once

#include "Shared/Status.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace zkvora::Kernel {

// A view of one kernel call: entry number, address of the caller's status, result slot, then the arguments.
// The bytes are on the calling thread's stack. Nothing in a frame is aligned to more than a word, so every
// field is copied rather than pointed to.
class Frame {
public:
    static constexpr size_t kWord = sizeof(uint32_t);
    static constexpr size_t kNumberOffset = 0;
    static constexpr size_t kStatusOffset = kNumberOffset + kWord;
    static constexpr size_t kResultOffset = kStatusOffset + sizeof(Status*);
    static constexpr size_t kArgumentsOffset = kResultOffset + kWord;

    // A reference travels as the address of the caller's object.
    template <class T>
    using Slot = std::conditional_t<std::is_reference_v<T>, std::remove_reference_t<T>*, T>;

    explicit Frame(void* bytes) : bytes_(static_cast<std::byte*>(bytes)) {}

    template <class T>
    void Store(size_t offset, T value) const
    {
        static_assert(std::is_trivially_copyable_v<Slot<T>>);
        if constexpr (std::is_reference_v<T>)
            Store<Slot<T>>(offset, &value);
        else
            std::memcpy(bytes_ + offset, &value, sizeof(T));
    }

    template <class T>
    T Load(size_t offset) const
    {
        Slot<T> slot{};
        std::memcpy(static_cast<void*>(&slot), bytes_ + offset, sizeof(Slot<T>));
        if constexpr (std::is_reference_v<T>)
            return *slot;
        else
            return slot;
    }

    uint32_t EntryNumber() const { return Load<uint32_t>(kNumberOffset); }
    Status& CallerStatus() const { return Load<Status&>(kStatusOffset); }

private:
    std::byte* bytes_;
};

// Where the arguments of an entry lie in its frame.
template <class... Arguments>
class FrameLayout {
    static constexpr size_t RoundUp(size_t offset, size_t alignment)
    {
        return (offset + alignment - 1) / alignment * alignment;
    }

    static constexpr auto Place()
    {
        std::array<size_t, sizeof...(Arguments) + 1> offsets{};
        size_t end = Frame::kArgumentsOffset;
        size_t index = 0;
        for (const size_t width : std::initializer_list<size_t>{sizeof(Frame::Slot<Arguments>)...}) {
            offsets[index] = RoundUp(end, std::min(width, Frame::kWord));
            end = offsets[index++] + width;
        }
        offsets.back() = RoundUp(end, Frame::kWord);
        return offsets;
    }

public:
    // One offset for each argument, then the end of the frame.
    static constexpr auto kOffsets = Place();
    static constexpr size_t kSize = kOffsets.back();
};

} // namespace zkvora::Kernel
