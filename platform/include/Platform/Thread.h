#pragma once

#include <cstdint>

class iThreadController {
public:
    /// Blocks until the thread's body has returned.
    virtual void waitForExit(int32_t* status) noexcept = 0;

protected:
    virtual ~iThreadController() = default;
    friend class tThreadControllerFactory;
};

/// The body of a thread. No exception may leave `threadMain`.
class iThread {
public:
    virtual ~iThread() = default;
    virtual void threadMain(iThreadController* controller) = 0;
};

class tThreadControllerFactory {
public:
    enum class tPriority : uint32_t { Normal = 0, High = 2 };

    struct tParam {
        iThread* thread = nullptr;
        tPriority priority = tPriority::Normal;
    };

    /// Starts the thread. Null when the status holds an error already, or with kStatusOutOfMemory.
    static iThreadController* create(const tParam& param, int32_t* status) noexcept;
    /// Frees the controller, first waiting for the thread unless it is the calling one.
    static void destroy(iThreadController* controller, int32_t* status) noexcept;
};

class tThreadUtility {
public:
    /// Never 0.
    static uint32_t getCurrentThreadId() noexcept;
    static void sleep(uint32_t milliseconds) noexcept;
    static void yield() noexcept;
};
