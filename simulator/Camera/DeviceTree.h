#pragma once

#include "Platform/DeviceTree.h"

#include <mutex>

namespace zkvora::sim {

/// The cameras that are plugged in. Its mutex is held while observers are told of a change, and is
/// re-entrant so that they can ask the tree.
class DeviceTree final : public iDeviceTree {
public:
    void Insert(iDevice& device);
    void Remove(iDevice& device);

    iDeviceFilter* createFilter() override;
    std::vector<iDevice*> enumerate(const iDeviceFilter* filter, int32_t* status) override;
    void registerObserver(iDevObserverDeviceInserted* observer, const iDeviceFilter* filter,
                          int32_t* status) override;
    void registerObserver(iDevObserverDeviceRemoved* observer, const iDeviceFilter* filter,
                          int32_t* status) override;
    void unregisterObserver(iDevObserverDeviceInserted* observer) override;
    void unregisterObserver(iDevObserverDeviceRemoved* observer) override;
    void release(iDeviceFilter* filter) override;
    void release(iDevice* /*device*/) override {}

private:
    template <class Observer>
    void Register(std::vector<Observer*>& observers, Observer* observer, const iDeviceFilter* filter,
                  int32_t* status);

    std::recursive_mutex mutex_;
    std::vector<iDevice*> devices_;
    std::vector<iDevObserverDeviceInserted*> insertionObservers_;
    std::vector<iDevObserverDeviceRemoved*> removalObservers_;
};

} // namespace zkvora::sim
