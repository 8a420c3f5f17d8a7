#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace zkvora::test {

/// While it lives, no file of this process grows beyond `bytes`, as if the disk were full: a write beyond
/// them fails with EFBIG. It holds for every thread of the process.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes = 16)
    {
        getrlimit(RLIMIT_FSIZE, &original_);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit tiny{.rlim_cur = bytes, .rlim_max = original_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &original_); }

private:
    rlimit original_{};
};

} // namespace zkvora::test
