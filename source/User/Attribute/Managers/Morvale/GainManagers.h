#pragma once

#include "User/Attribute/Managers/Morvale/MorvaleManager.h"

/// The sensor's analog gain and its black level.
namespace zkvora::AttributeManagers {

/// A setting from 0 up to the value of another attribute, which goes live on its own.
class MorvaleSensorLevel : public MorvaleManager<uint32_t> {
public:
    void Set(uint32_t value, bool apply, Status& status);
    uint32_t Get(bool, Status&) const { return level_; }
    void Validate(Status& status);

protected:
    struct Kind;
    explicit MorvaleSensorLevel(const Kind& kind) : kind_(&kind) {}

private:
    const Kind* kind_;
    uint32_t level_ = 0;
};

class MorvaleGain : public MorvaleSensorLevel {
public:
    MorvaleGain();

private:
    static const Kind kKind;
};

class MorvaleBrightness : public MorvaleSensorLevel {
public:
    MorvaleBrightness();

private:
    static const Kind kKind;
};

class MorvaleGainMax : public MorvaleManager<uint32_t> {
public:
    uint32_t Get(bool live, Status& status) const;
};

} // namespace zkvora::AttributeManagers
