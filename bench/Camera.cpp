#include "Camera.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zkvora::bench {

void Require(int32_t status, const char* what)
{
    if (status >= 0)
        return;
    std::fprintf(stderr, "bench: %s gave 0x%08X\n", what, static_cast<unsigned>(status));
    std::_Exit(EXIT_FAILURE);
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
    nextFrame_ = (number + 1) & KRO_BUFFER_NUMBER_MASK;
}

} // namespace zkvora::bench
