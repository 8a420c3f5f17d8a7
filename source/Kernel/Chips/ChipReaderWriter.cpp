/*
 * Builds block transfers out of single register accesses and supplies the default 64-bit accesses,
 * which fail. Each block method passes a pointer to the matching single-register method to one
 * shared loop, and the call through it is virtual, so the derived class's range checks and delays
 * apply to every element. One status runs through the whole loop and carries a failure on to the
 * elements after it.
 */
#include "Kernel/Chips/ChipReaderWriter.h"

#include "Shared/MemBlock.h"

namespace zkvora {
namespace {

template <typename T>
std::span<T> FirstElements(ChipReaderWriter::Block<T>& block, uint32_t count, Status& status)
{
    // A count equal to the block's size is still accepted. A larger one yields an empty span, so
    // the caller's loop touches neither a register nor the block: 5 registers into a block of 4
    // transfers none, not 4.
    const std::span<T> elements = ElementsOf<T>(block);
    if (count <= elements.size())
        return elements.first(count);
    SetError(status, KRO_ERR_INVALID_ARGUMENT);
    return {};
}

template <typename T>
void ReadEach(ChipReaderWriter& chip, T (ChipReaderWriter::*read)(RegisterOffset, Status&),
              RegisterOffset offset, ChipReaderWriter::Block<T>& block, uint32_t count, Status& status)
{
    // The loop does not stop at an error. Later reads see the failed status and return 0, which
    // overwrites whatever the block held: if the third of four reads fails, elements 2 and 3
    // become 0.
    for (T& element : FirstElements(block, count, status)) {
        element = (chip.*read)(offset, status);
        offset.value += sizeof(T);
    }
}

template <typename T>
void WriteEach(ChipReaderWriter& chip, void (ChipReaderWriter::*write)(RegisterOffset, T, Status&),
               RegisterOffset offset, ChipReaderWriter::Block<T>& block, uint32_t count, Status& status)
{
    for (const T element : FirstElements(block, count, status)) {
        (chip.*write)(offset, element, status);
        // Registers are packed by element size, so 32-bit elements from 0x10 go to 0x10, 0x14 and
        // 0x18.
        offset.value += sizeof(T);
    }
}

} // namespace

uint64_t ChipReaderWriter::Read64(RegisterOffset, Status& status)
{
    // A reader-writer that does not override this fails a 64-bit block read at its first element,
    // and the block is filled with zeros.
    SetError(status, KRO_ERR_NOT_SUPPORTED);
    return 0;
}

void ChipReaderWriter::Write64(RegisterOffset, uint64_t, Status& status)
{
    SetError(status, KRO_ERR_NOT_SUPPORTED);
}

void ChipReaderWriter::ReadBlock8(RegisterOffset offset, Block<uint8_t> block, uint32_t count, Status& status)
{
    ReadEach(*this, &ChipReaderWriter::Read8, offset, block, count, status);
}

void ChipReaderWriter::ReadBlock16(RegisterOffset offset, Block<uint16_t> block, uint32_t count,
                                   Status& status)
{
    ReadEach(*this, &ChipReaderWriter::Read16, offset, block, count, status);
}

void ChipReaderWriter::ReadBlock32(RegisterOffset offset, Block<uint32_t> block, uint32_t count,
                                   Status& status)
{
    ReadEach(*this, &ChipReaderWriter::Read32, offset, block, count, status);
}

void ChipReaderWriter::ReadBlock64(RegisterOffset offset, Block<uint64_t> block, uint32_t count,
                                   Status& status)
{
    ReadEach(*this, &ChipReaderWriter::Read64, offset, block, count, status);
}

void ChipReaderWriter::WriteBlock8(RegisterOffset offset, Block<uint8_t> block, uint32_t count,
                                   Status& status)
{
    WriteEach(*this, &ChipReaderWriter::Write8, offset, block, count, status);
}

void ChipReaderWriter::WriteBlock16(RegisterOffset offset, Block<uint16_t> block, uint32_t count,
                                    Status& status)
{
    WriteEach(*this, &ChipReaderWriter::Write16, offset, block, count, status);
}

void ChipReaderWriter::WriteBlock32(RegisterOffset offset, Block<uint32_t> block, uint32_t count,
                                    Status& status)
{
    WriteEach(*this, &ChipReaderWriter::Write32, offset, block, count, status);
}

void ChipReaderWriter::WriteBlock64(RegisterOffset offset, Block<uint64_t> block, uint32_t count,
                                    Status& status)
{
    WriteEach(*this, &ChipReaderWriter::Write64, offset, block, count, status);
}

} // namespace zkvora
