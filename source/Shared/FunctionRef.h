#pragma once

#include <concepts>
#include <type_traits>
#include <utility>

namespace zkvora {

template <class Signature>
class FunctionRef;

/// A callable passed down the stack, without a template and without the allocation of std::function. It
/// does not own the callable, so it is only ever a parameter.
template <class Result, class... Args>
class FunctionRef<Result(Args...)> {
public:
    template <std::invocable<Args...> Callable>
    requires std::is_object_v<Callable> FunctionRef(const Callable& callable)
        : callable_(&callable), call_([](const void* erased, Args... args) -> Result {
              return (*static_cast<const Callable*>(erased))(std::forward<Args>(args)...);
          })
    {}

    Result operator()(Args... args) const { return call_(callable_, std::forward<Args>(args)...); }

private:
    const void* callable_;
    Result (*call_)(const void*, Args...);
};

} // namespace zkvora
