/*
 * Builds the process's one set of simulated cameras and finds them by index. Configure replaces
 * the whole set, at load and again on request, so a camera pointer or reference obtained earlier
 * dangles afterwards. The free functions at the end forward to the same object.
 */
#include "Camera/Machine.h"

#include "Camera/Environment.h"
#include "PlatformHost/Immortal.h"

#include <stdexcept>

namespace zkvora::sim {
namespace {

// Each thread has its own index, 0 until it addresses a camera.
[[gnu::tls_model("initial-exec")]] thread_local uint32_t cameraInUse = 0;

// The variables are read at load, not whenever a thread first asks for the hardware.
[[maybe_unused]] const Machine& machineAtLoad = Machine::Get();

} // namespace

Machine::Machine()
{
    Configure(OptionsFromEnvironment().value_or(Options{.cameras = 0}));
}

Machine& Machine::Get()
{
    return host::Immortal<Machine>();
}

void Machine::Configure(const Options& options)
{
    // The tree is given references to the cameras, so they leave it before they are destroyed.
    for (const auto& camera : cameras_)
        tree_.Remove(*camera);
    cameras_.clear();
    for (uint32_t index = 0; index < options.cameras; ++index)
        cameras_.push_back(std::make_unique<SmartCamera>(index, options));
    for (const auto& camera : cameras_)
        tree_.Insert(*camera);
}

SmartCamera* Machine::FindCamera(uint32_t index) const
{
    return index < cameras_.size() ? cameras_[index].get() : nullptr;
}

void Machine::NoteCameraInUse(uint32_t index)
{
    cameraInUse = index;
}

BoardMemory& Machine::CurrentBoard()
{
    if (cameras_.empty())
        return boardWithoutCamera_;
    // The index may be left over from a larger set: with two cameras, an index of 3 falls back to
    // camera 0.
    return cameras_[cameraInUse < cameras_.size() ? cameraInUse : 0]->Board();
}

void Configure(const Options& options)
{
    Machine::Get().Configure(options);
}

CameraControl& Camera(uint32_t index)
{
    SmartCamera* const camera = Machine::Get().FindCamera(index);
    if (!camera)
        throw std::out_of_range("no such simulated camera");
    return *camera;
}

} // namespace zkvora::sim

iDeviceTree* iDeviceTree::getDeviceTree() noexcept
{
    return &zkvora::sim::Machine::Get().Tree();
}
