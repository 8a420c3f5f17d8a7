#pragma once

#include <atomic>
#include <optional>

namespace zkvora::host {

/// A value that a test may put in place of the real one, from any thread.
template <class T>
class Override {
public:
    void Set(std::optional<T> value)
    {
        if (value)
            value_ = *value;
        active_ = value.has_value();
    }

    std::optional<T> Get() const { return active_ ? std::optional<T>(value_) : std::nullopt; }

private:
    std::atomic<T> value_{};
    std::atomic<bool> active_{false};
};

} // namespace zkvora::host
