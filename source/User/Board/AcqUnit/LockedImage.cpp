#include "User/Board/AcqUnit/LockedImage.h"

#include "Shared/ImageServices.h"

namespace zkvora {

namespace {

using LockFunction = Status(void** images, uint32_t* flags, uint32_t count);

constexpr uint32_t kLockForWriting = 1;

template <typename Signature, typename... Arguments>
Status CallServices(const char* name, Arguments... arguments)
{
    Signature* function = GetMerrowServicesFunction<Signature>(name);
    return function ? function(arguments...) : KRO_ERR_SERVICE_UNAVAILABLE;
}

Status SetLock(const char* name, void* image)
{
    uint32_t flags = kLockForWriting;
    return CallServices<LockFunction>(name, &image, &flags, 1u);
}

} // namespace

bool LockedImage::IsImage(void* destination)
{
    auto* isImage = GetMerrowServicesFunction<int32_t(void*)>("IsImage");
    return isImage && isImage(destination) != 0;
}

LockedImage::LockedImage(void* image, Status& status) : image_(image)
{
    if (IsError(status))
        return;
    MergeStatus(status, SetLock("LockImage", image_));
    locked_ = !IsError(status);
}

LockedImage::~LockedImage()
{
    if (locked_)
        SetLock("UnlockImage", image_);
}

void LockedImage::Reshape(uint32_t width, uint32_t height, uint32_t imageType, uint32_t bitDepth,
                          Status& status)
{
    if (IsError(status))
        return;
    MergeStatus(status, CallServices<Status(void*, uint32_t, uint32_t, uint32_t)>(
                            "ResizeAndCastImage", image_, width, height, imageType));
    CallServices<Status(void*, uint32_t)>("SetBitDepth", image_, bitDepth);
}

void* LockedImage::GetFirstPixel(Status& status) const
{
    if (IsError(status))
        return nullptr;
    void* pixel = nullptr;
    const Status result =
        CallServices<Status(void*, uint32_t, uint32_t, void**)>("GetImagePixel", image_, 0u, 0u, &pixel);
    if (result != 0 || !pixel)
        SetError(status, IsError(result) && result != -1 ? result : KRO_ERR_SERVICE_UNAVAILABLE);
    return pixel;
}

uint32_t LockedImage::GetLineWidth() const
{
    return static_cast<const MerrowImage*>(image_)->lineWidth;
}

} // namespace zkvora
