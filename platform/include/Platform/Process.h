#pragma once

#include <cstdint>

/// Never 0.
uint32_t processGetID(int32_t* status) noexcept;

class tProcessUtility {
public:
    static uint32_t getCurrentProcessId() noexcept { return processGetID(nullptr); }
};

class tQSLSysInfo {
public:
    static uint32_t getPlatformPointerSizeInBytes() noexcept;
    /// In bytes.
    static uint64_t getPhysicalMemorySize() noexcept;
};

/// True while the calling thread runs a first-level interrupt resolver.
bool intContext() noexcept;
