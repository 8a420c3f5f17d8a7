// A smart-camera board and unit that can pass for hardware that this camera does not have.

#pragma once

#include "User/Board/AcqUnit/ROI.h"
#include "User/Board/VORABoardMorvale.h"
#include "support/StoredAttribute.h"
#include "support/UnitFixture.h"

#include <functional>
#include <map>
#include <string>

namespace zkvora::test {

/// Notes its steps by name, and lets a test decide their outcomes and how far the acquisition has come.
class UnitDouble : public VORAAcqUnitMorvale {
public:
    using VORAAcqUnitMorvale::GetAcquisitionData;
    using VORAAcqUnitMorvale::GetConfigurationData;
    using VORAAcqUnitMorvale::VORAAcqUnitMorvale;

    std::vector<std::string> steps;

    /// A step up that is listed here reports that status in place of running; a step down runs first.
    std::map<std::string, Status> outcomes;
    std::optional<BufferNumber> lastBuffer;

    /// Called once, where the unit next reads how far the acquisition has come, and then forgotten: a point
    /// inside a call, after its checks on entry and before it uses what it checked.
    std::function<void()> onNextProgressRead;
    /// Called once, before the step of that name next begins, and then forgotten.
    std::string stepToStopAt;
    std::function<void()> onStep;

    UserLUT* userLut = nullptr;

    UserLUT* GetUserLUT(Status& status) const override
    {
        return userLut ? userLut : VORAAcqUnitMorvale::GetUserLUT(status);
    }

    BufferNumber GetLastTransferredBufferNum(Status& status) override
    {
        if (onNextProgressRead)
            std::exchange(onNextProgressRead, nullptr)();
        return lastBuffer ? *lastBuffer : VORAAcqUnitMorvale::GetLastTransferredBufferNum(status);
    }

protected:
#define ZKVORA_STEP(name, alwaysRuns)                                                                        \
    void name(Status& status) override                                                                       \
    {                                                                                                        \
        steps.push_back(#name);                                                                              \
        if (stepToStopAt == #name && onStep)                                                                 \
            std::exchange(onStep, nullptr)();                                                                \
        const auto outcome = outcomes.find(#name);                                                           \
        if (alwaysRuns || outcome == outcomes.end())                                                         \
            VORAAcqUnitMorvale::name(status);                                                                \
        if (outcome != outcomes.end())                                                                       \
            status = outcome->second;                                                                        \
    }
    ZKVORA_STEP(Preinitialize, false)
    ZKVORA_STEP(Initialize, false)
    ZKVORA_STEP(Validate, false)
    ZKVORA_STEP(ConfigureBoard, false)
    ZKVORA_STEP(ConfigureAcquisition, false)
    ZKVORA_STEP(Run, false)
    ZKVORA_STEP(Pause, false)
    ZKVORA_STEP(Resume, false)
    ZKVORA_STEP(Stop, true)
    ZKVORA_STEP(ResetAcquisition, true)
    ZKVORA_STEP(UnconfigureAcquisition, true)
    ZKVORA_STEP(UnconfigureBoard, true)
    ZKVORA_STEP(Unvalidate, true)
    ZKVORA_STEP(Uninitialize, true)
    ZKVORA_STEP(Unpreinitialize, true)
#undef ZKVORA_STEP

    /// Without a device the unit knows of no image source, and would not validate.
    std::unique_ptr<ROI> CreateROI(Status& status) override
    {
        if (!GetBoard().HasDevice())
            OverrideAttribute(*this, KRO_ATTR_TEST_IMAGE_TYPE, 0);
        return VORAAcqUnitMorvale::CreateROI(status);
    }
};

/// A board with any configuration record, whose units are UnitDoubles.
class BoardDouble : public VORABoardMorvale {
public:
    using VORABoardMorvale::VORABoardMorvale;

    /// Two units and lines of every kind.
    static ConfigurationInfo FrameGrabberInfo();

    /// Makes a new board, which gives the device back at its end. Without a device every kernel call succeeds
    /// and does nothing, so the unit can take every state but no image arrives.
    static BoardRef Open(Status& status, const ConfigurationInfo& info = FrameGrabberInfo(),
                         VORADeviceHandle device = Globals::SpecialNonExistantDeviceId);

    /// The same on the simulated camera's device.
    static BoardRef OpenOnCamera(Status& status, const ConfigurationInfo& info);

    /// Opens a further unit of this board.
    BoardRef OpenUnit(uint32_t unitNumber, Status& status);

protected:
    std::unique_ptr<VORAAcqUnit> CreateAcqUnit(uint32_t unitNumber, Status& status) override;
};

/// Unit 0 of a BoardDouble without a device, Preinitialized.
class OpenedDouble : public UnitFixture {
protected:
    BoardRef Open(Status& status) override { return BoardDouble::Open(status); }
    BoardDouble& Board() const { return static_cast<BoardDouble&>(UnitFixture::Board()); }
    UnitDouble& Unit() const { return static_cast<UnitDouble&>(UnitFixture::Unit()); }
};

} // namespace zkvora::test
