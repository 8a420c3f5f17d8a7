/*
 * Keeps a library image locked from construction to destruction and gives access to its pixels in
 * between. Calls go through the function entries of ImageServices, while the line width is read
 * straight from the image structure.
 */
#include "User/Board/AcqUnit/LockedImage.h"

#include "Shared/ImageServices.h"

namespace zkvora {

namespace {

constexpr uint32_t kLockForWriting = 1;

// The library takes arrays of images and flags with a count; the addresses of the two locals serve
// as arrays of one.
Status SetLock(decltype(ImageServices::LockImage)& function, void* image)
{
    uint32_t flags = kLockForWriting;
    return function(&image, &flags, 1u);
}

} // namespace

bool LockedImage::IsImage(void* destination)
{
    // The fallback of 0 makes the answer false when the function cannot be called.
    return ImageServices::IsImage.CallOr(0, destination) != 0;
}

LockedImage::LockedImage(void* image, Status& status) : image_(image)
{
    if (IsError(status))
        return;
    MergeStatus(status, SetLock(ImageServices::LockImage, image_));
    // Set only after a successful lock, so the destructor never unlocks an image that this object
    // did not lock.
    locked_ = !IsError(status);
}

LockedImage::~LockedImage()
{
    if (locked_)
        SetLock(ImageServices::UnlockImage, image_);
}

void LockedImage::Reshape(uint32_t width, uint32_t height, uint32_t imageType, uint32_t bitDepth,
                          Status& status)
{
    if (IsError(status))
        return;
    ImageServices::ResizeAndCastImage.Call(status, image_, width, height, imageType);
    // What the library makes of the depth does not stop the copy; only a missing function does.
    if (!ImageServices::SetBitDepth.Exists())
        return SetError(status, KRO_ERR_SERVICE_UNAVAILABLE);
    ImageServices::SetBitDepth(image_, bitDepth);
}

void* LockedImage::GetFirstPixel(Status& status) const
{
    return ImageServices::GetFirstPixel(image_, status);
}

uint32_t LockedImage::GetLineWidth() const
{
    // No library call checks the pointer here, so image_ must really be an image.
    return static_cast<const MerrowImage*>(image_)->lineWidth;
}

} // namespace zkvora
