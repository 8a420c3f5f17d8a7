// The camera's DSP coprocessor, as tests and the image-services stand-in reach it. It has memory and can be
// aborted, but runs no programs. The driver sees it only through the functions of Platform/DspLibrary.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zkvora::sim::dsp {

/// The library's configuration file and the hardware that it finds. An empty key is absent from the file.
struct Settings {
    std::optional<uint32_t> enableImageStreaming = {};
    std::optional<uint32_t> streamBlockSize = {};
    std::optional<uint32_t> numStreamImages = {};
    uint32_t deviceCount = 1;
};

/// The driver reads the settings when it finds a camera: configure them before the module starts.
void Configure(const Settings& settings);

/// Tells the library's users, frees all of the DSP's memory, runs `whileDown` and tells them again.
void Abort(const std::function<void()>& whileDown = {});

/// How many users an abort would tell.
std::size_t AbortListeners();

/// While set, the operation lock cannot be acquired.
void RefuseOperationLock(bool refuse);

/// The DSP address of a new, zeroed block; 0 when the address space is used up.
uint32_t Allocate(uint32_t size);
void Free(uint32_t address);
std::size_t AllocatedBlocks();

/// A copy of the block at that address; empty when there is none.
std::vector<uint8_t> Read(uint32_t address);

/// How many writes were refused because they missed the DSP's memory or the host's, or began inside a word.
uint64_t StrayWrites();

/// How many bytes the DSP has taken into its memory since the program started.
uint64_t BytesWritten();

} // namespace zkvora::sim::dsp
