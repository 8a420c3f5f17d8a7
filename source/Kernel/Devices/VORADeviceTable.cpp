#include "Kernel/Devices/VORADeviceTable.h"

#include "Kernel/Devices/CreationTable.h"
#include "Kernel/Devices/VORADevice.h"
#include "Shared/Allocation.h"
#include "Shared/ModuleStatic.h"

#include <algorithm>
#include <atomic>
#include <ranges>

namespace zkvora {
namespace {

// It outlives every table, so that a handle from before a re-initialisation names no device after it.
constinit std::atomic<uint32_t> nextDeviceHandleId{0x80000000};

} // namespace

// Shared by the list and by whoever waits for its lock, so it lasts until the last of them has finished.
struct VORADeviceTable::Entry {
    explicit Entry(Status& status) : lock(status) {}

    Mutex lock;
    std::unique_ptr<VORADevice> device;
    Status creationStatus = 0;
    VORADeviceHandle handle;
    std::atomic<State> state = State::Working; // changed under the table lock
};

VORADeviceTable::Hold::Hold(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}

VORADeviceTable::Hold::~Hold()
{
    if (entry_)
        entry_->lock.Unlock();
}

auto VORADeviceTable::EntriesIn(State state) const
{
    return std::views::filter(entries_, [state](const auto& entry) { return entry->state == state; });
}

template <class Entries, class Predicate>
auto VORADeviceTable::Find(Entries&& entries, Predicate matches) -> std::shared_ptr<Entry>
{
    for (const std::shared_ptr<Entry>& entry : entries) {
        if (matches(*entry))
            return entry;
    }
    return nullptr;
}

ZKVORA_MODULE_STATIC std::unique_ptr<VORADeviceTable> VORADeviceTable::singleton;

void VORADeviceTable::Create(Status& status)
{
    if (IsError(status))
        return;
    singleton = MakeUnique<VORADeviceTable>(status, status);
    if (IsError(status))
        Destroy();
}

void VORADeviceTable::Destroy()
{
    singleton.reset();
}

VORADeviceTable::VORADeviceTable(Status& status) : lock_(status), lookups_(status)
{
    if (!IsError(status))
        CatchOutOfMemory(status, [&] { Subscribe(status); });
}

void VORADeviceTable::Subscribe(Status& status)
{
    deviceTree_ = iDeviceTree::getDeviceTree();
    if (!deviceTree_)
        return SetError(status, KRO_ERR_DEVICE_START_FAILED);
    filter_ = deviceTree_->createFilter();
    if (!filter_)
        return SetError(status, KRO_ERR_OUT_OF_MEMORY);

    filter_->addCriterion(iDeviceFilter::tSelector::Bus, fourCharacterCode(" pci"), &status);
    filter_->addCriterion(iDeviceFilter::tSelector::DeviceClass, fourCharacterCode("vora"), &status);
    if (IsError(status))
        return;

    const std::vector<iDevice*> present = deviceTree_->enumerate(filter_, &status);
    if (IsError(status))
        return;
    for (iDevice* platformDevice : present)
        observeDevDeviceInserted(platformDevice);

    deviceTree_->registerObserver(static_cast<iDevObserverDeviceInserted*>(this), filter_, &status);
    deviceTree_->registerObserver(static_cast<iDevObserverDeviceRemoved*>(this), filter_, &status);
}

VORADeviceTable::~VORADeviceTable()
{
    if (filter_) {
        deviceTree_->unregisterObserver(static_cast<iDevObserverDeviceInserted*>(this));
        deviceTree_->unregisterObserver(static_cast<iDevObserverDeviceRemoved*>(this));
        deviceTree_->release(filter_);
    }
    // No notice and no call can arrive any more, so the list is this thread's alone.
    while (!entries_.empty())
        observeDevDeviceRemoved(entries_.back()->device->GetPlatformDevice());
}

// One device that cannot be created is no reason to refuse the others, and a notice has nobody to report to.
void VORADeviceTable::observeDevDeviceInserted(iDevice* platformDevice)
{
    Status ignored = 0;
    CatchOutOfMemory(ignored, [&] { Insert(platformDevice, ignored); });
}

void VORADeviceTable::Insert(iDevice* platformDevice, Status& status)
{
    Status creationStatus = 0;
    std::unique_ptr<VORADevice> device = CreateVORADevice(platformDevice, creationStatus);
    if (!device)
        return SetError(status, creationStatus);

    const auto entry = std::make_shared<Entry>(status);
    if (IsError(status))
        return;
    entry->device = std::move(device);
    entry->creationStatus = creationStatus;
    entry->handle = VORADeviceHandle(nextDeviceHandleId++);
    entry->state = IsError(creationStatus) ? State::Failed : State::Working;

    const SyncLock guard(lock_);
    const LookupGate::Change change(lookups_);
    entries_.push_back(entry);
}

// Removal needs no memory, so it cannot fail.
void VORADeviceTable::observeDevDeviceRemoved(iDevice* platformDevice)
{
    SyncLock guard(lock_);
    const auto entry = Find(entries_, [&](const Entry& candidate) {
        return candidate.state != State::Pending && candidate.device->GetPlatformDevice() == platformDevice;
    });
    if (!entry)
        return;
    const bool wasWorking = entry->state.exchange(State::Pending) == State::Working;
    guard.Unlock();

    const SyncLock lastCall(entry->lock);
    entry->device->Remove(wasWorking);
    RemovePending(entry);
    entry->device.reset();
}

void VORADeviceTable::RemovePending(const std::shared_ptr<Entry>& entry)
{
    const SyncLock guard(lock_);
    const LookupGate::Change change(lookups_);
    std::erase(entries_, entry);
}

uint32_t VORADeviceTable::GetDeviceCount() const
{
    const SyncLock guard(lock_);
    return static_cast<uint32_t>(std::ranges::distance(EntriesIn(State::Working)));
}

uint32_t VORADeviceTable::GetSerialNumbers(uint32_t* serials, uint32_t count, Status& status) const
{
    if (IsError(status))
        return 0;

    const SyncLock guard(lock_);
    uint32_t written = 0;
    for (const auto& entry : EntriesIn(State::Working)) {
        if (written < count)
            serials[written++] = entry->device->GetSerialNumber();
    }
    return written;
}

uint32_t VORADeviceTable::GetFailedDeviceCount() const
{
    const SyncLock guard(lock_);
    return static_cast<uint32_t>(std::ranges::distance(EntriesIn(State::Failed)));
}

uint32_t VORADeviceTable::GetFailedDeviceInfo(std::span<FailedDeviceInfo> records) const
{
    const SyncLock guard(lock_);
    uint32_t written = 0;
    for (const auto& entry : EntriesIn(State::Failed)) {
        if (written < records.size())
            records[written++] = {entry->device->GetSerialNumber(), entry->creationStatus};
    }
    return written;
}

VORADeviceHandle VORADeviceTable::GetDevice(uint32_t serialNumber, GetDeviceMode mode, bool& firstOpen,
                                            Status& status)
{
    const auto hasSerial = [&](const Entry& entry) {
        return entry.device->GetSerialNumber() == serialNumber;
    };

    const SyncLock guard(lock_);
    auto entry = Find(EntriesIn(State::Working), hasSerial);
    if (!entry && mode == GetDeviceMode::LookUp)
        entry = Find(EntriesIn(State::Failed), hasSerial);

    if (entry)
        firstOpen = mode == GetDeviceMode::Take && entry->device->TakeOwnership(status) == 1;
    else
        SetError(status, KRO_ERR_DEVICE_NOT_FOUND);
    return IsError(status) ? VORADeviceHandle() : entry->handle;
}

uint32_t VORADeviceTable::ReleaseDevice(VORADevice* device, Status& status)
{
    const SyncLock guard(lock_);
    if (!Find(EntriesIn(State::Working), [&](const Entry& entry) { return entry.device.get() == device; }))
        return 0;
    device->ReleaseOwnership(status);
    return 1;
}

auto VORADeviceTable::FindEntry(VORADeviceHandle handle) const -> std::shared_ptr<Entry>
{
    return lookups_.Look(
        [&] { return Find(entries_, [&](const Entry& entry) { return entry.handle == handle; }); });
}

VORADeviceTable::Hold VORADeviceTable::AcquireEntry(VORADeviceHandle handle, Status& status)
{
    auto entry = FindEntry(handle);
    if (entry && entry->state != State::Pending) {
        entry->lock.Lock();
        if (entry->state != State::Pending)
            return Hold(std::move(entry));
        entry->lock.Unlock();
    }
    SetError(status, KRO_ERR_DEVICE_NOT_FOUND);
    return Hold(nullptr);
}

VORADevice* VORADeviceTable::FindByHandle(VORADeviceHandle handle) const
{
    const auto entry = FindEntry(handle);
    return entry ? entry->device.get() : nullptr;
}

} // namespace zkvora
