// Buffers, and buffer lists element by element.

#include "User/Board/VORAAcqUnit.h"
#include "User/Buffer/BufferListContainer.h"
#include "User/Interface/Acquisition/ImageBuffers.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/zkvora.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

using namespace zkvora;

namespace {

/// An item that stands for a field of each element.
struct ElementItem {
    // The KRO_ITEM_ number that a caller passes.
    uint32_t item;
    BufferKey key;
    bool isAddress = false;
};

// The flag in a row decides how wide the value is at the interface: ReadItem stores a flagged
// field as a whole pointer and the others as 32 bits, and FetchValue takes a flagged argument as a
// void*. A pointer item entered without it would be cut to 32 bits. Buffer size, element count and
// actual height have no row, since ReadItem and WriteItem deal with them in their switches.
constexpr ElementItem kElementItems[] = {
    {KRO_ITEM_ADDRESS, BufferKey::Address, true},    {KRO_ITEM_COMMAND, BufferKey::Command},
    {KRO_ITEM_SKIP_COUNT, BufferKey::SkipCount},     {KRO_ITEM_USER_WORD, BufferKey::Spare},
    {KRO_ITEM_CHANNEL, BufferKey::Channel},          {KRO_ITEM_FREE_ADDRESS, BufferKey::FreeAddress, true},
    {KRO_ITEM_DRIVER_FREES, BufferKey::DriverFrees}, {KRO_ITEM_IMAGE, BufferKey::Image, true},
};

// Null for an item without a row. ReadItem and WriteItem refuse such an item; FetchValue goes on
// and reads it as a 32-bit argument.
const ElementItem* FindElementItem(uint32_t item)
{
    const auto row = std::ranges::find(kElementItems, item, &ElementItem::item);
    return row != std::end(kElementItems) ? row : nullptr;
}

// Runs `operation` on the list while a local reference to it is kept. An id that names no list
// gives KRO_ERR_INVALID_BUFFER_LIST, and the operation does not run.
int32_t WithBufferList(KroBufferListId id, FunctionRef<void(BufferList&, Status&)> operation)
{
    return RunExport([&](Status& status) {
        if (const BufferListRef list = FindBufferList(id))
            operation(*list, status);
        else
            SetError(status, KRO_ERR_INVALID_BUFFER_LIST);
    });
}

template <class T>
void Store(void* destination, T value)
{
    // The type of `value` alone decides how many bytes are written, so each call must pass the
    // width that the caller's variable has. Copying bytes asks nothing of the destination's
    // alignment.
    std::memcpy(destination, &value, sizeof value);
}

void ReadItem(const BufferList& list, uint32_t element, uint32_t item, void* value, Status& status)
{
    switch (item) {
    case KRO_ITEM_BUFFER_SIZE:
        return Store(value, list.GetBufferSize());
    case KRO_ITEM_NUM_ELEMENTS:
        return Store(value, list.GetNumElements());
    case KRO_ITEM_ACTUAL_HEIGHT:
        return Store(value, list.GetActualHeight(element, status));
    }

    const ElementItem* const row = FindElementItem(item);
    if (!row)
        return SetError(status, KRO_ERR_INVALID_ELEMENT_ITEM);
    const uintptr_t field = list.GetElement(element, row->key, status);
    // The caller's variable for a plain item is a uint32_t; storing the whole uintptr_t would
    // write past it on a 64-bit build.
    if (row->isAddress)
        Store(value, field);
    else
        Store(value, static_cast<uint32_t>(field));
}

void WriteItem(BufferList& list, uint32_t element, uint32_t item, uintptr_t value, Status& status)
{
    // The size applies to the whole list, whatever `element` is. Setting the element count is
    // accepted and changes nothing, while setting the actual height is an error.
    switch (item) {
    case KRO_ITEM_BUFFER_SIZE:
        return list.SetBufferSize(static_cast<uint32_t>(value), status);
    case KRO_ITEM_NUM_ELEMENTS:
        return;
    case KRO_ITEM_ACTUAL_HEIGHT:
        return SetError(status, KRO_ERR_ATTRIBUTE_NOT_SETTABLE);
    }

    if (const ElementItem* const row = FindElementItem(item))
        list.SetElement(element, row->key, value, status);
    else
        SetError(status, KRO_ERR_INVALID_ELEMENT_ITEM);
}

// Takes the single variadic argument with the type that the item implies. The caller must have
// passed exactly that type, since va_arg cannot check it.
uintptr_t FetchValue(uint32_t item, va_list arguments)
{
    // Tested before the table, which has no row for this item. The argument is 64 bits wide even
    // where a pointer is not.
    if (item == KRO_ITEM_ADDRESS_64)
        return static_cast<uintptr_t>(va_arg(arguments, uint64_t));
    const ElementItem* const row = FindElementItem(item);
    if (row && row->isAddress)
        return reinterpret_cast<uintptr_t>(va_arg(arguments, void*));
    // Items without a row come here too, such as KRO_ITEM_BUFFER_SIZE. One that is unknown is read
    // as 32 bits and refused later by WriteItem.
    return va_arg(arguments, uint32_t);
}

// With no unit there is no image size to fall back on, so a size of 0 is an error here, whereas
// AllocateImageBuffer takes it to mean one image.
uintptr_t AllocateWithoutSession(uint32_t size, bool onboard, Status& status)
{
    BufferManager* const manager = BufferManager::Instance();
    if (size == 0 || !manager)
        SetError(status, size == 0 ? KRO_ERR_BUFFER_TOO_SMALL : KRO_ERR_OUT_OF_MEMORY);
    // The error set above for a missing manager also keeps this line from calling through the null
    // pointer.
    return IsError(status) ? 0 : manager->Allocate(size, onboard, nullptr, status);
}

/// The element's image, held by the clear as by the list while the clear writes it, and marked as being
/// written, since it may be memory of the caller's, which no hold keeps.
struct ImageToClear {
    uint8_t* image = nullptr;
    BufferManager::Hold held;
    BufferList::Reading writing;
};

/// A unit that has validated its list clears the buffer that it gave the engine, from its own record; before
/// that, the buffer that the list names now.
ImageToClear FindImageToClear(const VORAAcqUnit& unit, uint32_t bufferIndex, Status& status)
{
    if (unit.GetAttributeValue<uint32_t>(KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY, status) == 0)
        SetError(status, KRO_ERR_BUS_FIFO_NOT_EMPTY);
    const auto list = unit.GetAttributeValue<uint32_t>(KRO_ATTR_CURRENT_BUFLIST, status);
    const ValidatedListRef& record = unit.GetValidatedList();
    ImageToClear found;
    // `record` is empty until the unit has validated its list; then the current list is asked for
    // the element's address by its id.
    if (!IsError(status) && !record)
        status = kroGetBufferElement(list, bufferIndex, KRO_ITEM_ADDRESS, &found.image);
    else if (!IsError(status))
        found.image = reinterpret_cast<uint8_t*>(record->GetAddress(bufferIndex, status));
    if (!found.image)
        SetError(status, KRO_ERR_INVALID_ARGUMENT);
    const ImageLayout layout = unit.ReadImageLayout(status);
    // The span ends after the last pixel of the last row, so padding behind that row is not
    // counted. With 480 rows it is the offset of column `width` in row 479. Zero rows are set
    // apart because height - 1 would then name no row.
    const uint64_t bytes = layout.height == 0 ? 0 : layout.OffsetOf(layout.width, layout.height - 1);
    uintptr_t address = 0;
    if (IsError(status))
        return found;
    // Marked first, so that a change that comes after the address is read waits for the clear.
    const BufferListRef named = record ? unit.GetBufferList() : FindBufferList(list);
    if (!named)
        SetError(status, KRO_ERR_INVALID_BUFFER_LIST);
    if (named)
        found.writing = named->BeginReading(record.get(), bufferIndex, status);
    if (record)
        found.held = record->HoldImage(bufferIndex, bytes, address, status);
    else if (named)
        found.held = named->HoldImage(bufferIndex, bytes, address, status);
    // The address that came with the hold replaces the one read before the list was marked, which
    // may have changed in between.
    found.image = reinterpret_cast<uint8_t*>(address);
    return found;
}

} // namespace

int32_t kroCreateBuffer(KroSessionId session, uint32_t where, uint32_t size, void** buffer)
{
    if (!buffer)
        return KRO_ERR_INVALID_ARGUMENT;
    // Any other value of `where` asks for memory that is not onboard.
    const bool onboard = where == KRO_MEMORY_ONBOARD;
    if (session == 0) {
        return RunExport([&](Status& status) {
            *buffer = reinterpret_cast<void*>(AllocateWithoutSession(size, onboard, status));
        });
    }
    return WithAcqUnit(session, Access::Write, [&](VORAAcqUnit& unit, Status& status) {
        *buffer = reinterpret_cast<void*>(AllocateImageBuffer(unit, size, onboard, status));
    });
}

int32_t kroDisposeBuffer(void* buffer)
{
    return RunExport([&](Status& status) {
        // A null pointer is accepted and does nothing; a pointer that FreeBuffer does not take
        // gives KRO_ERR_UNKNOWN_BUFFER.
        if (buffer && !FreeBuffer(reinterpret_cast<uintptr_t>(buffer)))
            SetError(status, KRO_ERR_UNKNOWN_BUFFER);
    });
}

int32_t kroCreateBufList(uint32_t numElements, KroBufferListId* list)
{
    if (!list)
        return KRO_ERR_INVALID_ARGUMENT;
    return RunExport([&](Status& status) { *list = CreateBufferList(numElements, status); });
}

int32_t kroDisposeBufList(KroBufferListId id, uint32_t freeResources)
{
    return WithBufferList(id, [&](BufferList& list, Status&) { list.Dispose(freeResources != 0); });
}

int32_t kroGetBufferElement(KroBufferListId id, uint32_t element, uint32_t item, void* value)
{
    if (!value)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithBufferList(
        id, [&](BufferList& list, Status& status) { ReadItem(list, element, item, value, status); });
}

int32_t kroSetBufferElement(KroBufferListId id, uint32_t element, uint32_t item, uintptr_t value)
{
    // This item only tells kroSetBufferElement2 how wide its argument is; that function passes it
    // on as KRO_ITEM_ADDRESS.
    if (item == KRO_ITEM_ADDRESS_64)
        return KRO_ERR_INVALID_ELEMENT_ITEM;
    return WithBufferList(
        id, [&](BufferList& list, Status& status) { WriteItem(list, element, item, value, status); });
}

int32_t kroSetBufferElement2(KroBufferListId list, uint32_t element, uint32_t item, ...)
{
    va_list arguments;
    va_start(arguments, item);
    const uintptr_t value = FetchValue(item, arguments);
    va_end(arguments);
    return kroSetBufferElement(list, element, item == KRO_ITEM_ADDRESS_64 ? KRO_ITEM_ADDRESS : item, value);
}

int32_t kroSessionClearBuffer(KroSessionId session, uint32_t bufferIndex, uint32_t pixelValue)
{
    // A unit that was stepped down to Created lacks the attributes that name the buffer, and says so.
    const auto clear = [&](VORAAcqUnit& unit, Status& status) {
        // Kept until the lambda returns, so that the hold and the mark last through the loop
        // below.
        const ImageToClear found = FindImageToClear(unit, bufferIndex, status);
        const ImageLayout layout = unit.ReadImageLayout(status);
        // Clearing row by row leaves the padding between rows untouched. Only the low byte of
        // `pixelValue` is used, and it goes into every byte: 0x1FF writes 0xFF, which makes a
        // two-byte pixel 0xFFFF. After an error the loop does not start, so a null image is not
        // written.
        for (uint32_t row = 0; row < layout.height && !IsError(status); ++row)
            std::memset(found.image + layout.OffsetOf(0, row), static_cast<uint8_t>(pixelValue),
                        layout.OffsetOf(layout.width, 0));
    };
    return WithAcqUnit(session, Access::Read, clear, kInAnyState);
}
