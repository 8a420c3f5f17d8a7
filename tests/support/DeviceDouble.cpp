/*
 * Builds a fake board from the module's own third-generation device, chip and unit classes, set on
 * a FakeBus. Insert registers a creator and reports the board to the device table; the creator
 * recognises a FakeBoard by its type and makes a FakeBoardDevice, which adds the chips and units.
 * The device and its serial ports keep references into the FakeBoard, which must therefore outlive
 * them.
 */
#include "support/DeviceDouble.h"

#include "Kernel/Chips/ThirdGenFPGA.h"
#include "Kernel/Chips/ThirdGenTriggerMap.h"
#include "Kernel/Devices/CreationTable.h"
#include "Kernel/Devices/VORADeviceTable.h"
#include "Kernel/Units/AcqTrans/AcqTransUnitThirdGen.h"
#include "Kernel/Units/Interrupt/InterruptUnitThirdGen.h"
#include "Kernel/Units/Serial/SerialUnit.h"
#include "Shared/Sync.h"

namespace zkvora::test {
namespace {

// A serial port without hardware: Write puts its bytes, or the peer's answer, into received_, and
// Read takes them out again. Calls that would set up hardware are merely logged.
class LoopbackPort final : public SerialUnit {
public:
    LoopbackPort(uint32_t acqUnit, FakeBoard& board)
        : SerialUnit(acqUnit), board_(board), log_(board.serialLog)
    {}

    uint32_t Read(char* buffer, uint32_t count, Status&) override
    {
        // copy() takes at most count bytes and adds no terminator. With "abcd" waiting, a read of
        // 3 gives "abc" and leaves "d" for the next one.
        const size_t read = received_.copy(buffer, count);
        received_.erase(0, read);
        return static_cast<uint32_t>(read);
    }
    uint32_t Write(const char* data, uint32_t count, Status&) override
    {
        // The room belongs to the board, so its ports use it up together. With room for 3, a write
        // of 5 accepts 3 and the next accepts 0.
        count = std::min(count, board_.serialRoom);
        board_.serialRoom -= count;
        const std::string written(data, count);
        // The peer sees just the accepted bytes, which may be an empty string.
        received_ += board_.serialPeer ? board_.serialPeer(written) : written;
        // Nothing is really sent, so transmission is done as soon as the bytes are stored.
        Signal(transmitDone_);
        return count;
    }
    void FlushReadBuffer(Status&) override { received_.clear(); }
    void FlushWriteBuffer(Status&) override {}
    uint32_t GetNumBytesReceived(Status&) override { return static_cast<uint32_t>(received_.size()); }
    void PrimaryISR() override { log_.push_back("PrimaryISR"); }
    void SecondaryISR() override { log_.push_back("SecondaryISR"); }

private:
    using Token = iSync::tKernelToken;

    static void Signal(Token token)
    {
        // The error of a token that stands for no real event ends here and does not reach the
        // port's caller.
        Status madeUpToken = 0;
        AutoResetEvent(token, madeUpToken).Set();
    }

    void Initialize(const SerialConfigStruct& config, Status&) override
    {
        log_.push_back("Initialize " + std::to_string(config.baudRate));
    }
    void InstallStatusSignals(Token received, Token done, Token ready, Status&) override
    {
        // The ids are joined without separators, so tokens 1, 2 and 3 give "Install 123".
        log_.push_back("Install " + std::to_string(received.id) + std::to_string(done.id) +
                       std::to_string(ready.id));
        transmitDone_ = done;
        Signal(ready);
        // Bytes may have come in before these signals were installed, and their reader must still
        // be woken.
        if (!received_.empty())
            Signal(received);
    }
    void Uninitialize(Status&) override { log_.push_back("Uninitialize"); }
    void UninstallStatusSignals(Status&) override { log_.push_back("Uninstall"); }
    void EnableInterrupts(Status&) override { log_.push_back("EnableInterrupts"); }
    void ReleaseInterrupts(Status&) override { log_.push_back("ReleaseInterrupts"); }

    FakeBoard& board_;
    std::vector<std::string>& log_;
    std::string received_;
    Token transmitDone_;
};

class PlainTransferUnit final : public AcqTransUnitThirdGen {
public:
    PlainTransferUnit(VORADevice* device, uint32_t acqUnit, Status& status)
        : AcqTransUnitThirdGen(device, acqUnit, status)
    {}

    uint32_t GetVHAHeight(uint32_t, Status&) const override { return 0; }
};

class PlainInterruptUnit final : public InterruptUnitThirdGen {
public:
    PlainInterruptUnit(VORADevice* device, Status& status) : InterruptUnitThirdGen(device, status)
    {
        // Attached in the constructor of the final class and detached in its destructor, so that
        // virtual calls from the resolvers find the overrides below in place.
        AttachResolvers(status);
    }
    ~PlainInterruptUnit() override { DetachResolvers(); }

private:
    void EnableAICChanged(uint32_t, uint32_t, Status&) override {}
    void DisableAICChanged(uint32_t, Status&) override {}
    void EnableTICChanged(uint32_t, uint32_t, Status&) override {}
    void DisableTICChanged(uint32_t, Status&) override {}
};

class FakeBoardDevice final : public VORADeviceThirdGen {
public:
    static std::unique_ptr<VORADevice> Create(iDevice* device, bool& recognised, Status& status)
    {
        // Any other kind of device gives null and is reported as not recognised, so this creator
        // can stay registered beside those for real devices.
        auto* board = dynamic_cast<FakeBoard*>(device);
        recognised = board != nullptr;
        return board ? std::make_unique<FakeBoardDevice>(*board, status) : nullptr;
    }

    FakeBoardDevice(FakeBoard& board, Status& status) : VORADeviceThirdGen(&board), board_(board)
    {
        // The overrides below read board_, so building has to wait until the base class and board_
        // are initialized.
        BuildOn(board.bus, status);
        board_.device = this;
    }
    ~FakeBoardDevice() override { board_.device = nullptr; }

    const char* GetBoardName() const override { return board_.name.c_str(); }
    // With the registers at offset 0, their offsets are also the addresses that a test gives to
    // Peek and Poke.
    uint32_t GetThirdGenFPGAWindowOffset() const override { return 0; }
    uint32_t GetThirdGenFPGAWindowSize() const override { return 0x2000; }

private:
    // This is a copy, so a test that wants other traits must change them before Insert.
    DeviceTraits CreateTraits(Status&) override { return board_.traits; }
    uint32_t ReadSerialNumber(Status&) override { return board_.serialNumber; }
    uint32_t GetMinDriverVersion(Status&) override { return 0; }

    void CreateChips(Status& status) override
    {
        AddChip(std::make_unique<ThirdGenFPGA>(this, ThirdGenFPGA::MakeNoOpFPGAProgrammer(), status), status);
        AddChip(std::make_unique<ThirdGenTriggerMap>(this, status), status);
    }

    void CreateUnits(Status& status) override
    {
        // An earlier error leaves the board without units.
        if (IsError(status))
            return;
        // Units 0 and 1 by default, each with its own port and transfer unit. The interrupt unit
        // serves the whole board.
        for (uint32_t unit = 0; unit < GetTraits().acqUnitCount; ++unit) {
            AddUnit(std::make_unique<LoopbackPort>(unit, board_), status);
            AddUnit(std::make_unique<PlainTransferUnit>(this, unit, status), status);
        }
        AddUnit(std::make_unique<PlainInterruptUnit>(this, status), status);
    }

    FakeBoard& board_;
};

} // namespace

void FakeBoard::Insert()
{
    // A kernel call returns only when the device table is there.
    Status status = 0;
    Kernel::GetDeviceCount(status);
    ASSERT_EQ(status, KRO_SUCCESS);

    // A function's static is initialized once, so the creator is registered a single time however
    // many tests insert a board.
    static const bool registered = RegisterDeviceCreator(FakeBoardDevice::Create);
    ASSERT_TRUE(registered);
    VORADeviceTable::singleton->observeDevDeviceInserted(this);
}

void FakeBoard::Remove()
{
    VORADeviceTable::singleton->observeDevDeviceRemoved(this);
}

void DeviceDouble::SetUp()
{
    RunningModule::SetUp();
    // Insert needs the running module's device table. Its own ASSERTs leave just Insert, so the
    // check of status below is what ends a set-up without a device.
    board.Insert();
    device = FindDevice(board.serialNumber, GetDeviceMode::Take, status);
    ASSERT_EQ(status, KRO_SUCCESS);
    // Cleared last, so that a test finds none of the writes made while the device was built and
    // taken.
    bus.ClearLog();
}

// The handle means something only if status holds no error afterwards.
VORADeviceHandle FindDevice(uint32_t serialNumber, GetDeviceMode mode, Status& status)
{
    VORADeviceHandle handle;
    bool firstOpen = false;
    Kernel::GetDevice(serialNumber, mode, &handle, firstOpen, status);
    return handle;
}

} // namespace zkvora::test
