#pragma once

#include "User/Attribute/AttributeManager.h"
#include "User/Buffer/BufferManager.h"

/// The memory that the unit acquires into.
namespace zkvora::AttributeManagers {

class CurrentBufList : public UnitManager<uint32_t> {
public:
    uint32_t Get(bool live, Status& status) const;
};

class NumBuffersInCurrentBufList : public UnitManager<uint32_t> {
public:
    uint32_t Get(bool live, Status& status) const;
};

/// True unless a caller or the current buffer list asks for onboard memory. A configured unit accepts a Set
/// and ignores it.
class AcquireToSystemMemory : public UnitManager<Bool32> {
public:
    void Set(Bool32 value, bool apply, Status& status);
    Bool32 Get(bool live, Status& status) const;
    void Validate(Status& status);

private:
    bool onboardRequested_ = false;
};

class OnboardHoldingBufferPtr : public UnitManager<tUPtr> {
public:
    void Set(tUPtr value, bool apply, Status& status);
    tUPtr Get(bool live, Status& status) const;
};

/// Where one of the unit's standing buffers, its snap or its grab buffer, lies. It reads 0 once the driver
/// has freed that buffer, which the driver does without the unit's board.
class StandingBufferAddress : public UnitManager<tUPtr> {
public:
    explicit StandingBufferAddress(GrabSnapBuffer which) : which_(which) {}

    void Set(tUPtr value, bool, Status&) { value_ = value; }
    tUPtr Get(bool live, Status& status) const;

private:
    GrabSnapBuffer which_;
    tUPtr value_ = 0;
};

/// The size of a standing buffer, which reads 0 while the buffer's address does.
class StandingBufferSize : public UnitManager<uint32_t> {
public:
    explicit StandingBufferSize(AttributeId address) : address_(address) {}

    void Set(uint32_t value, bool, Status&) { value_ = value; }
    uint32_t Get(bool live, Status& status) const;

private:
    AttributeId address_;
    uint32_t value_ = 0;
};

} // namespace zkvora::AttributeManagers
