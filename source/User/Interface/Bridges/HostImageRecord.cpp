#include "User/Interface/Bridges/HostImageRecord.h"

#include "Shared/Allocation.h"

#include <string_view>

namespace zkvora {
namespace {

std::vector<uint32_t> ToHostString(std::string_view text)
{
    std::vector<uint32_t> words(1 + (text.size() + sizeof(uint32_t) - 1) / sizeof(uint32_t));
    words[0] = static_cast<uint32_t>(text.size());
    text.copy(reinterpret_cast<char*>(words.data() + 1), text.size());
    return words;
}

// A type that the driver does not know gets the benefit of the doubt.
uint32_t MostBytesPerPixel(uint32_t type)
{
    if (type == KRO_IMAGE_U8)
        return 1;
    if (type == KRO_IMAGE_I16 || type == KRO_IMAGE_U16)
        return 2;
    return type == KRO_IMAGE_RGB32 || type == KRO_IMAGE_HSL32 ? 4 : 8;
}

} // namespace

void* GetLibraryImage(const HostImage* host, Status& status)
{
    if (IsError(status))
        return nullptr;
    void* image = nullptr;
    const Status result = ImageServices::FD_FDDTToGRImage(host, &image);
    if (result != KRO_ERR_SERVICES_NOT_AN_IMAGE)
        MergeStatus(status, result);
    if (!image)
        SetError(status, KRO_ERR_SERVICES_NOT_AN_IMAGE);
    return IsError(status) ? nullptr : image;
}

ExternalMark::~ExternalMark()
{
    if (address_)
        ImageServices::Gen_MarkExternalBuffer(host_, false, &address_);
}

HostImageRef HostImageRecord::Create(const HostImage* host, ExternalMark& mark, Status& status)
{
    HostImageRef record;
    if (void* const image = GetLibraryImage(host, status))
        CatchOutOfMemory(status, [&] { record = std::make_shared<HostImageRecord>(image); });
    if (IsError(status))
        return nullptr;

    record->externalAddress_ = mark.Release();
    record->firstPixel_ = ImageServices::GetFirstPixel(record->libraryImage_, status);
    if (!record->externalAddress_)
        ImageServices::Gen_MarkExternalBuffer.Call(status, host, true, &record->externalAddress_);
    return IsError(status) ? nullptr : record;
}

HostImageRecord::HostImageRecord(void* libraryImage)
    : libraryImage_(libraryImage), descriptor_(*static_cast<const MerrowImage*>(libraryImage)),
      name_(ToHostString(descriptor_.name ? descriptor_.name : "")), nameBlock_(name_.data())
{}

HostImageRecord::~HostImageRecord()
{
    const bool alive = ImageServices::IsImage.CallOr(true, libraryImage_) != 0;
    const HostImage host{&nameBlock_, alive ? libraryImage_ : &descriptor_};
    const ExternalMark endsHere(&host, externalAddress_);
}

uint64_t HostImageRecord::GetCapacity() const
{
    const uint64_t rows = uint64_t{descriptor_.height} + descriptor_.border;
    return (rows * descriptor_.lineWidth - descriptor_.border) * MostBytesPerPixel(descriptor_.type);
}

void HostImageRecord::ToHostImage(HostImage* destination, Status& status)
{
    if (!ImageServices::FD_ImageToFDDT.Exists())
        SetError(status, KRO_ERR_SERVICE_UNAVAILABLE);
    const HostImage source{&nameBlock_, libraryImage_};
    if (!IsError(status))
        ImageServices::FD_ImageToFDDT(&source, destination);
}

} // namespace zkvora
