#include "support/UnitFixture.h"

#include "User/Buffer/BufferListContainer.h"

namespace zkvora::test {

void UnitFixture::SetUp()
{
    Restart([this] { PrepareCamera(); });
    Status status = KRO_SUCCESS;
    ref_ = Open(status);
    ASSERT_EQ(status, KRO_SUCCESS);
}

void UnitFixture::TearDown()
{
    Close();
    StopModule();
}

void UnitFixture::Close()
{
    Status dropped = KRO_SUCCESS;
    if (ref_)
        ref_->CloseAcqUnit(ref_.GetUnitNumber(), true, dropped);
    ref_.Reset();
}

Status UnitFixture::GoTo(ExecutionState target)
{
    return StatusOf([&](Status& status) { Unit().ChangeExecutionState(target, status); });
}

void UnitFixture::ConfigureList(uint32_t count, uint32_t lastCommand)
{
    Status status = KRO_SUCCESS;
    Unit().Configure(nullptr, false, status);
    const uint32_t size = Unit().CalcImageGeometry(status);
    const ImageLayout layout{.rowPixels = Get(KRO_ATTR_ROWPIXELS),
                             .bytesPerPixel = Get(KRO_ATTR_BYTESPERPIXEL),
                             .bufferXOffset = Get(KRO_ATTR_XOFF_BUFFER),
                             .bufferYOffset = Get(KRO_ATTR_YOFF_BUFFER)};
    const BufferListRef list = FindBufferList(CreateBufferList(count, status));
    ASSERT_EQ(status, KRO_SUCCESS);

    buffers_.assign(count, std::vector<uint8_t>(size + layout.ImageOffset()));
    list->SetBufferSize(size, status);
    for (uint32_t index = 0; index < count; ++index) {
        list->SetElement(index, BufferKey::Address,
                         reinterpret_cast<uintptr_t>(Buffer(index)) + layout.ImageOffset(), status);
        list->SetElement(index, BufferKey::Command,
                         index + 1 < count ? BufferData::kCommandNext : lastCommand, status);
    }
    Unit().Configure(list, true, status);
    ASSERT_EQ(status, KRO_SUCCESS);
}

} // namespace zkvora::test
