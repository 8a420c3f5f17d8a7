#pragma once

#include "User/Attribute/AttributeManager.h"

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

} // namespace zkvora::AttributeManagers
