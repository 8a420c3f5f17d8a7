#include "User/Attribute/Managers/InterlaceManagers.h"

#include "User/Attribute/Managers/ReadIfPresent.h"

namespace zkvora::AttributeManagers {
namespace {

/// The lock sources with which a camera cannot be interlaced.
constexpr uint32_t kFirstProgressiveLock = 0xFFFFFFFB;
constexpr uint32_t kLastProgressiveLock = 0xFFFFFFFD;

} // namespace

void Interlaced::Set(Bool32 value, bool, Status&)
{
    interlaced_ = value;
}

Bool32 Interlaced::Get(bool, Status& status) const
{
    const auto lock = ReadIfPresent<uint32_t>(Unit(), KRO_ATTR_LOCK_SELECT, status);
    const bool lockAllows = lock < kFirstProgressiveLock || lock > kLastProgressiveLock;
    return Read<Bool32>(KRO_ATTR_INTERLACED_CAPABLE, status) && interlaced_ && lockAllows;
}

uint32_t FrameFieldInternal::Get(bool, Status& status) const
{
    return Read<Bool32>(KRO_ATTR_INTERLACED, status) ? mode_ : 0;
}

void FrameFieldInternal::Validate(Status& status)
{
    if (mode_ != KRO_FIELD_MODE && mode_ != KRO_FRAME_MODE)
        SetError(status, KRO_ERR_INVALID_FRAME_FIELD);
}

void FrameFieldUserOnly::Set(uint32_t value, bool, Status& status)
{
    if (IsError(status))
        return;
    const bool interlaced = Read<Bool32>(KRO_ATTR_INTERLACED, status);
    const uint32_t mode = Get(false, status);
    const bool toFields = mode == KRO_FRAME_MODE && value == KRO_FIELD_MODE;
    const bool toFrames = mode == KRO_FIELD_MODE && value == KRO_FRAME_MODE;
    if (interlaced && (toFields || toFrames)) {
        const auto height = Read<uint32_t>(KRO_ATTR_ACQWINDOW_HEIGHT, status);
        if (!IsError(status))
            Write(KRO_ATTR_ACQWINDOW_HEIGHT, toFields ? height / 2 : height * 2, status);
    }
    if (!IsError(status))
        Write(KRO_ATTR_FRAME_FIELD_INTERNAL, value, status);
}

uint32_t FrameFieldUserOnly::Get(bool, Status& status) const
{
    return Read<uint32_t>(KRO_ATTR_FRAME_FIELD_INTERNAL, status);
}

} // namespace zkvora::AttributeManagers
