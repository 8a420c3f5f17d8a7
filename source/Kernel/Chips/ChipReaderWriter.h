#pragma once

#include "Platform/MemBlock.h"
#include "Shared/Status.h"

#include <cstdint>

namespace zkvora {

/// A byte offset inside the register window of a chip. The constants of `Registers` convert to it.
struct RegisterOffset {
    constexpr RegisterOffset(uint32_t byteOffset) : value(byteOffset) {}

    uint32_t value;
};

/// The one way to a chip's registers. The chip owns it. It takes no lock and may be used in interrupt
/// context; an access that is entered with an error does nothing and reads 0.
class ChipReaderWriter {
public:
    ChipReaderWriter() = default;
    ChipReaderWriter(const ChipReaderWriter&) = delete;
    ChipReaderWriter& operator=(const ChipReaderWriter&) = delete;
    virtual ~ChipReaderWriter() = default;

    virtual uint8_t Read8(RegisterOffset offset, Status& status) = 0;
    virtual uint16_t Read16(RegisterOffset offset, Status& status) = 0;
    virtual uint32_t Read32(RegisterOffset offset, Status& status) = 0;
    virtual uint64_t Read64(RegisterOffset offset, Status& status);

    virtual void Write8(RegisterOffset offset, uint8_t value, Status& status) = 0;
    virtual void Write16(RegisterOffset offset, uint16_t value, Status& status) = 0;
    virtual void Write32(RegisterOffset offset, uint32_t value, Status& status) = 0;
    virtual void Write64(RegisterOffset offset, uint64_t value, Status& status);

    template <typename T>
    using Block = tMemBlockReferenceTemplate<T>;

    /// Read `count` consecutive registers. From a failed read onwards the block receives zeros.
    /// A block that is too small for `count` is refused.
    void ReadBlock8(RegisterOffset offset, Block<uint8_t> block, uint32_t count, Status& status);
    void ReadBlock16(RegisterOffset offset, Block<uint16_t> block, uint32_t count, Status& status);
    void ReadBlock32(RegisterOffset offset, Block<uint32_t> block, uint32_t count, Status& status);
    void ReadBlock64(RegisterOffset offset, Block<uint64_t> block, uint32_t count, Status& status);

    void WriteBlock8(RegisterOffset offset, Block<uint8_t> block, uint32_t count, Status& status);
    void WriteBlock16(RegisterOffset offset, Block<uint16_t> block, uint32_t count, Status& status);
    void WriteBlock32(RegisterOffset offset, Block<uint32_t> block, uint32_t count, Status& status);
    void WriteBlock64(RegisterOffset offset, Block<uint64_t> block, uint32_t count, Status& status);
};

} // namespace zkvora
