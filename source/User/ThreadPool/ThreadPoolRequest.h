#pragma once

namespace zkvora {

/// Work for one of the thread pool's workers. It may block for as long as it likes. The pool does not touch a
/// request once Perform has begun, so Perform may delete it.
class ThreadPoolRequest {
public:
    ThreadPoolRequest() = default;
    ThreadPoolRequest(const ThreadPoolRequest&) = delete;
    ThreadPoolRequest& operator=(const ThreadPoolRequest&) = delete;
    virtual ~ThreadPoolRequest() = default;

    virtual void Perform() = 0;
};

} // namespace zkvora
