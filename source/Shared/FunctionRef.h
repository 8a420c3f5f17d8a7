#pragma once

#include <type_traits>
#include <utility>

namespace zkvora {

template <class Signature>
class FunctionRef;

/// An object that can be called. Pointers to functions are left to the constructor that takes functions: gcc
/// would turn a function's name into a temporary pointer for the object's reference, and clang refuses it.
template <class Callable, class... Args>
concept CallableObject = std::is_object_v<Callable> && !std::is_function_v<std::remove_pointer_t<Callable>> &&
                         std::is_invocable_v<const Callable&, Args...>;

/// A callable passed down the stack, without a template and without the allocation of std::function. It
/// does not own the callable, so it is only ever a parameter. It takes a callable object or a plain function.
template <class Result, class... Args>
class FunctionRef<Result(Args...)> {
public:
    template <class Callable>
    requires CallableObject<Callable, Args...> FunctionRef(const Callable& callable)
        : target_{.object = &callable}, call_([](Target target, Args... args) -> Result {
              return (*static_cast<const Callable*>(target.object))(std::forward<Args>(args)...);
          })
    {}

    // A function is not an object, so the reference above cannot bind one: it is kept by its address.
    template <class Function>
    requires std::is_function_v<Function> && std::is_invocable_v<Function&, Args...>
    FunctionRef(Function* function)
        : target_{.function = reinterpret_cast<void (*)()>(function)},
          call_([](Target target, Args... args) -> Result {
              return reinterpret_cast<Function*>(target.function)(std::forward<Args>(args)...);
          })
    {}

    Result operator()(Args... args) const { return call_(target_, std::forward<Args>(args)...); }

private:
    // Any function pointer converts to another function pointer type and back unchanged, but not to void*.
    union Target {
        const void* object;
        void (*function)();
    };

    Target target_;
    Result (*call_)(Target, Args...);
};

} // namespace zkvora
