#pragma once

#include "User/Attribute/AttributeManager.h"

/// Read-only views of how far the acquisition has come. A buffer's number counts the images, and its index is
/// its place in the buffer list.
namespace zkvora::AttributeManagers {

class MemLocked : public UnitManager<Bool32> {
public:
    Bool32 Get(bool live, Status& status) const;
};

/// False while paused.
class GetAcqInProgress : public UnitManager<Bool32> {
public:
    Bool32 Get(bool live, Status& status) const;
};

class FrameCount : public UnitManager<uint32_t> {
public:
    uint32_t Get(bool live, Status& status) const;
};

class LostFrames : public UnitManager<uint32_t> {
public:
    uint32_t Get(bool live, Status& status) const;
};

class GetLastBufferNum : public UnitManager<uint32_t> {
public:
    uint32_t Get(bool live, Status& status) const;
};

class GetLastBufferIndex : public UnitManager<uint32_t> {
public:
    uint32_t Get(bool live, Status& status) const;
};

class GetLastAcquiredBufferNum : public UnitManager<uint32_t> {
public:
    uint32_t Get(bool live, Status& status) const;
};

class GetLastAcquiredBufferIndex : public UnitManager<uint32_t> {
public:
    uint32_t Get(bool live, Status& status) const;
};

class GetLastTransferredBufferNum : public UnitManager<uint32_t> {
public:
    uint32_t Get(bool live, Status& status) const;
};

class GetLastTransferredBufferIndex : public UnitManager<uint32_t> {
public:
    uint32_t Get(bool live, Status& status) const;
};

} // namespace zkvora::AttributeManagers
