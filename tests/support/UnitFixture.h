#pragma once

#include "User/Board/VORAAcqUnitMorvale.h"
#include "User/Board/VORABoard.h"
#include "support/RunningModule.h"

#include <zkvora/attributes.h>

#include <type_traits>
#include <vector>

namespace zkvora::test {

/// The status that an operation leaves when it starts from success: `StatusOf([&](Status& s) { ... })`.
template <class Operation>
Status StatusOf(Operation operation)
{
    Status status = KRO_SUCCESS;
    operation(status);
    return status;
}

/// A running module and one open acquisition unit, whose board the test's thread holds throughout. The
/// driver's own threads therefore get their turn only in the test's waits and in `WithoutBoard`.
class UnitFixture : public RunningModule {
protected:
    UnitFixture() { options.pacing = sim::Pacing::Stepped; }

    void SetUp() override;
    void TearDown() override;

    /// Runs on the new cameras before the module starts.
    virtual void PrepareCamera() {}
    virtual BoardRef Open(Status& status) = 0;

    /// Closes the unit and gives its board back. TearDown does so unless the test has.
    void Close();

    /// Gives the board back with the unit still open.
    void LeaveOpen() { ref_.Reset(); }

    VORABoard& Board() const { return ref_.GetBoard(); }
    VORAAcqUnitMorvale& Unit() const { return static_cast<VORAAcqUnitMorvale&>(ref_.GetAcqUnit()); }
    ExecutionState State() const { return Unit().GetExecutionState(); }
    Status GoTo(ExecutionState target);

    /// A read that fails fails the test.
    template <class T = uint32_t>
    T Get(uint32_t id) const
    {
        Status status = KRO_SUCCESS;
        T value = Unit().GetAttributeValue<T>(id, status);
        EXPECT_EQ(status, KRO_SUCCESS) << "attribute " << std::hex << id;
        return value;
    }

    template <class T = uint32_t>
    Status Set(uint32_t id, const std::type_identity_t<T>& value)
    {
        return StatusOf([&](Status& status) { Unit().SetAttributeValue<T>(id, value, status); });
    }

    /// Gives the unit a list of `count` buffers that fit its present image, with the elements pointing past
    /// the buffer offsets, and leaves it Initialized. The unit owns the list and the fixture the buffers.
    void ConfigureRing(uint32_t count) { ConfigureList(count, BufferData::kCommandLoop); }
    void ConfigureSequence(uint32_t count) { ConfigureList(count, BufferData::kCommandStop); }
    const uint8_t* Buffer(uint32_t index) const { return buffers_.at(index).data(); }

    template <class Action>
    void WithoutBoard(Action action)
    {
        const SuspendedAccess suspended(Board().GetAccessManager());
        action();
    }

private:
    void ConfigureList(uint32_t count, uint32_t lastCommand);

    std::vector<std::vector<uint8_t>> buffers_;
    BoardRef ref_;
};

} // namespace zkvora::test
