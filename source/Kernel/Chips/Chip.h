#pragma once

#include "Kernel/Chips/ChipReaderWriter.h"
#include "Shared/ChipCode.h"
#include "Shared/Registers/Register.h"

#include <memory>

namespace zkvora {

class VORADevice;

/// One register window of a device. The device owns its chips and finds them by their codes. Register
/// accesses take no lock; the device's entry lock serialises the read-modify-write sequences.
class Chip {
public:
    virtual ~Chip() = default;

    virtual ChipCode GetChipCode() const = 0;

    ChipReaderWriter& GetReaderWriter() const { return *readerWriter_; }

    uint32_t Read(RegisterOffset offset, Status& status) const
    {
        return readerWriter_->Read32(offset, status);
    }
    void Write(RegisterOffset offset, uint32_t value, Status& status) const
    {
        readerWriter_->Write32(offset, value, status);
    }

    /// Accesses with a status of their own: they happen whatever went before, and a failure is not reported.
    uint32_t ReadQuietly(RegisterOffset offset) const;
    void WriteQuietly(RegisterOffset offset, uint32_t value) const;

    /// A write that undoes something, so it happens whatever the status holds; its failure is merged in.
    void WriteRegardless(RegisterOffset offset, uint32_t value, Status& status) const;

protected:
    /// Opens `size` bytes at `windowOffset` of the device's bus address window `barNumber`.
    Chip(VORADevice* device, uint32_t barNumber, uint32_t windowOffset, uint32_t size, Status& status);

    VORADevice& GetDevice() const { return device_; }

private:
    std::unique_ptr<ChipReaderWriter> readerWriter_;
    VORADevice& device_;
};

/// A bus address window without behaviour of its own.
class BAR final : public Chip {
public:
    BAR(VORADevice* device, uint32_t barNumber, uint32_t size, Status& status)
        : Chip(device, barNumber, 0, size, status), code_(ChipCode{barNumber})
    {}

    ChipCode GetChipCode() const override { return code_; }

private:
    const ChipCode code_;
};

/// The chip that raises board faults on the boards that have one. The smart camera has none.
class FaultMonitor : public Chip {
public:
    static constexpr ChipCode chipCode = ChipCode::FaultMonitor;

    ChipCode GetChipCode() const final { return chipCode; }

    /// Runs in the first-level interrupt pass.
    virtual void AcknowledgeFault(Status& status) = 0;

protected:
    using Chip::Chip;
};

} // namespace zkvora
