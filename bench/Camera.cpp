/*
 * Opens a simulated camera, starts a ring on it and takes its frames in order, ending the process
 * at the first negative status.
 */
#include "Camera.h"

#include <cstdio>
#include <cstdlib>

namespace zkvora::bench {

void Stop(const std::string& why)
{
    std::fprintf(stderr, "bench: %s\n", why.c_str());
    // Runs no destructors or exit handlers, so an open Camera is not closed.
    std::_Exit(EXIT_FAILURE);
}

void Require(int32_t status, const char* what)
{
    // Positive statuses pass as well as zero.
    if (status >= 0)
        return;
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(status));
    Stop(std::string(what) + " gave " + code);
}

Camera::Camera(sim::Pacing pacing, uint32_t index)
{
    sim::Camera(index).SetPacing(pacing);
    Require(kroInterfaceOpen(("kro" + std::to_string(index)).c_str(), &interfaceId_), "kroInterfaceOpen");
    Require(kroSessionOpen(interfaceId_, &session), "kroSessionOpen");
}

void Camera::StartRing(uint32_t size)
{
    buffers.assign(size, nullptr);
    nextFrame_ = 0;
    Require(kroRingSetup(session, size, buffers.data(), 0, 1), "kroRingSetup");
}

void Camera::TakeNextFrame()
{
    uint32_t number = 0;
    void* pixels = nullptr;
    Require(kroSessionExamineBuffer2(session, nextFrame_, &number, &pixels), "kroSessionExamineBuffer2");
    Require(kroSessionReleaseBuffer(session), "kroSessionReleaseBuffer");
    // Counts on from the frame received, not the one asked for: if 5 was gone and 9 came, 10 is
    // next.
    nextFrame_ = (number + 1) & KRO_BUFFER_NUMBER_MASK;
}

} // namespace zkvora::bench
