#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace zkvora {

// Base of a heap object that lives as long as somebody holds a Ref to it. The count is atomic, so
// references may be taken and dropped on any thread.
template <typename T>
class RefCounted {
public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    uint32_t AddRef() { return ++references_; }

    // Returns the new count; at 0 the object is gone.
    uint32_t Release()
    {
        const uint32_t left = --references_;
        if (left == 0)
            delete static_cast<T*>(this);
        return left;
    }

protected:
    RefCounted() = default;
    ~RefCounted() = default;

private:
    std::atomic<uint32_t> references_{0};
};

// One reference to a RefCounted object, or none.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(T* object) : object_(object)
    {
        if (object_)
            object_->AddRef();
    }
    Ref(const Ref& other) : Ref(other.object_) {}
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~Ref()
    {
        if (object_)
            object_->Release();
    }

    Ref& operator=(Ref other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const Ref&) const = default;

private:
    T* object_ = nullptr;
};

} // namespace zkvora
