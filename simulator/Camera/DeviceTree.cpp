/*
 * Keeps the list of plugged-in cameras and tells observers when it changes. Each change updates
 * the list first and then calls the observers, all under one mutex, so an observer that enumerates
 * sees the new state. Filters reduce to a single yes or no, which is applied when listing devices
 * and when registering observers.
 */
#include "Camera/DeviceTree.h"

#include "PlatformHost/Report.h"

#include <algorithm>

namespace zkvora::sim {
namespace {

/// Every device here is a camera, so a filter lets all of them through or none.
class Filter final : public iDeviceFilter {
public:
    void addCriterion(tSelector selector, uint32_t code, int32_t* /*status*/) override
    {
        // Criteria combine with AND: one mismatch closes the filter for good, and a filter without
        // criteria lets cameras through.
        passesCameras_ &= code == fourCharacterCode(selector == tSelector::Bus ? " pci" : "vora");
    }

    static bool PassesCameras(const iDeviceFilter* filter)
    {
        // No filter means no restriction. The cast needs a filter that came from createFilter.
        return !filter || static_cast<const Filter*>(filter)->passesCameras_;
    }

private:
    bool passesCameras_ = true;
};

} // namespace

void DeviceTree::Insert(iDevice& device)
{
    const std::lock_guard guard(mutex_);
    // A device that is already listed is not announced again.
    if (std::ranges::find(devices_, &device) != devices_.end())
        return;
    devices_.push_back(&device);
    // Callbacks may enumerate, but must leave this observer list alone while the loop walks it.
    for (iDevObserverDeviceInserted* observer : insertionObservers_)
        observer->observeDevDeviceInserted(&device);
}

void DeviceTree::Remove(iDevice& device)
{
    const std::lock_guard guard(mutex_);
    // Removing a device that is not listed tells nobody.
    if (std::erase(devices_, &device) == 0)
        return;
    for (iDevObserverDeviceRemoved* observer : removalObservers_)
        observer->observeDevDeviceRemoved(&device);
}

iDeviceFilter* DeviceTree::createFilter()
{
    return new (std::nothrow) Filter;
}

std::vector<iDevice*> DeviceTree::enumerate(const iDeviceFilter* filter, int32_t* status)
try {
    const std::lock_guard guard(mutex_);
    // Returns a copy made under the lock, so later insertions and removals do not alter the
    // caller's list.
    return Filter::PassesCameras(filter) ? devices_ : std::vector<iDevice*>();
} catch (const std::bad_alloc&) {
    host::Fail(status, kStatusOutOfMemory);
    return {};
}

template <class Observer>
void DeviceTree::Register(std::vector<Observer*>& observers, Observer* observer, const iDeviceFilter* filter,
                          int32_t* status)
try {
    const std::lock_guard guard(mutex_);
    // The filter is judged once, here, and not kept, so it may be released afterwards. An observer
    // whose filter blocks cameras is never stored, and one that is stored hears only of later
    // changes, not of devices already present.
    if (!host::Failed(status) && Filter::PassesCameras(filter))
        observers.push_back(observer);
} catch (const std::bad_alloc&) {
    host::Fail(status, kStatusOutOfMemory);
}

void DeviceTree::registerObserver(iDevObserverDeviceInserted* observer, const iDeviceFilter* filter,
                                  int32_t* status)
{
    Register(insertionObservers_, observer, filter, status);
}

void DeviceTree::registerObserver(iDevObserverDeviceRemoved* observer, const iDeviceFilter* filter,
                                  int32_t* status)
{
    Register(removalObservers_, observer, filter, status);
}

void DeviceTree::unregisterObserver(iDevObserverDeviceInserted* observer)
{
    // Waits for a notification running on another thread, so that thread makes no further call to
    // the observer after this returns.
    const std::lock_guard guard(mutex_);
    std::erase(insertionObservers_, observer);
}

void DeviceTree::unregisterObserver(iDevObserverDeviceRemoved* observer)
{
    const std::lock_guard guard(mutex_);
    std::erase(removalObservers_, observer);
}

void DeviceTree::release(iDeviceFilter* filter)
{
    delete static_cast<Filter*>(filter);
}

} // namespace zkvora::sim
