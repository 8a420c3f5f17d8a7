#pragma once

#include "Platform/DeviceTree.h"
#include "Shared/LookupGate.h"
#include "Shared/Records/FailedDeviceInfo.h"
#include "Shared/Records/VORADeviceHandle.h"
#include "Shared/Sync.h"

#include <memory>
#include <span>
#include <vector>

namespace zkvora {

class VORADevice;

// The devices that the platform's device tree reports, each under a handle; the kernel initialiser creates
// and destroys the one table. The table lock guards the list and who owns each device, and the list changes
// only behind the gate too, so that the lookup that each kernel call makes for its handle takes not the table
// lock but one of the gate's small locks. Each entry's lock lets one kernel call at a time use its device,
// and is never waited for while the table lock is held.
class VORADeviceTable final : public iDevObserverDeviceInserted, public iDevObserverDeviceRemoved {
    struct Entry;

public:
    // A kernel call's hold on its device, which can neither be removed nor used by another call meanwhile.
    class Hold {
    public:
        explicit Hold(std::shared_ptr<Entry> entry);
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold();

    private:
        const std::shared_ptr<Entry> entry_;
    };

    static std::unique_ptr<VORADeviceTable> singleton;

    static void Create(Status& status);
    // No kernel call may be running.
    static void Destroy();

    explicit VORADeviceTable(Status& status);
    ~VORADeviceTable();

    // These count and list the working devices, in the order of their arrival.
    uint32_t GetDeviceCount() const;
    uint32_t GetSerialNumbers(uint32_t* serials, uint32_t count, Status& status) const;

    uint32_t GetFailedDeviceCount() const;
    uint32_t GetFailedDeviceInfo(std::span<FailedDeviceInfo> records) const;

    // `firstOpen` tells whether this is the first time that the device has been taken.
    VORADeviceHandle GetDevice(uint32_t serialNumber, GetDeviceMode mode, bool& firstOpen, Status& status);
    // Any process may release a device. Returns how many were released.
    uint32_t ReleaseDevice(VORADevice* device, Status& status);

    // Waits for the call that is using the device. KRO_ERR_DEVICE_NOT_FOUND when there is no such device, or
    // no longer after the wait.
    Hold AcquireEntry(VORADeviceHandle handle, Status& status);
    // A device that is being removed is still found, since the call that holds it may have to finish.
    VORADevice* FindByHandle(VORADeviceHandle handle) const;

    void observeDevDeviceInserted(iDevice* platformDevice) override;
    void observeDevDeviceRemoved(iDevice* platformDevice) override;

private:
    enum class State { Working, Failed, Pending };

    void Subscribe(Status& status);
    void Insert(iDevice* platformDevice, Status& status);
    void RemovePending(const std::shared_ptr<Entry>& entry);
    auto EntriesIn(State state) const;
    template <class Entries, class Predicate>
    static std::shared_ptr<Entry> Find(Entries&& entries, Predicate matches);
    std::shared_ptr<Entry> FindEntry(VORADeviceHandle handle) const;

    ReentrantMutex lock_;
    LookupGate lookups_;
    std::vector<std::shared_ptr<Entry>> entries_;
    iDeviceTree* deviceTree_ = nullptr;
    iDeviceFilter* filter_ = nullptr;
};

} // namespace zkvora
