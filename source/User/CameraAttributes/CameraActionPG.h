#pragma once

#include "User/CameraAttributes/CameraAction.h"
#include "User/CameraAttributes/PGExpressionList.h"

#include <array>

namespace zkvora {

/// Programs the pattern generator when the unit initializes: its options and, for each camera control line, a
/// start state, an idle state and a waveform. Its own lock guards the lines' expression lists.
class CameraActionPG : public CameraAction {
public:
    static constexpr uint32_t kNumLines = 8;
    static constexpr uint32_t kStateHigh = KRO_PG_STATE_HIGH;
    static constexpr uint32_t kStateLow = KRO_PG_STATE_LOW;
    static constexpr uint32_t kStateTriState = KRO_PG_STATE_TRISTATE;

    struct Options {
        ActionOption<uint32_t> mode;
        ActionOption<uint32_t> source;
        ActionOption<uint32_t> gate;
        ActionOption<uint32_t> gatePolarity;
        ActionOption<bool> captureFollowsPG;
        ActionOption<uint32_t> gatingMode;       ///< "PulseMode" in a camera file.
        ActionOption<uint32_t> minWaveformTicks; ///< The fixed count of "RepeatSource" in a camera file.
    };

    CameraActionPG(VORAAcqUnit* unit, Status& status);
    CameraActionPG(VORAAcqUnit* unit, const CameraActionPG& other, Status& status);

    CameraActionType GetType() const override { return CameraActionType::PG; }
    std::unique_ptr<CameraAction> Clone(VORAAcqUnit* unit, Status& status) const override;
    void Print(CameraFileWriter& out) const override;
    void Preinitialize(Status& status) override;
    void Initialize(Status& status) override;

    static bool IsClockCode(uint32_t code);
    /// Sets the source from its code in a camera file's "Clock" statement; false for an unknown code.
    bool SetSourceFromClockCode(uint32_t code);

    /// Every operation on a line refuses a number of `kNumLines` or more.
    uint32_t GetInitialState(uint32_t line, Status& status) const;
    uint32_t GetIdleState(uint32_t line, Status& status) const;
    void SetInitialState(uint32_t line, uint32_t state, Status& status);
    void SetIdleState(uint32_t line, uint32_t state, Status& status);
    /// The lines that have a start state: their count when `lines` is null, else their numbers only.
    void GetCtrlLinesInAction(uint32_t& count, uint32_t* lines) const;

    /// Appends an empty expression list to the line's waveform and returns its identifier, or 0.
    uint32_t CreateExpression(uint32_t line, Status& status);
    PGExpressionList* FindExpressionList(uint32_t line, uint32_t id, Status& status) const;
    /// `ids` may be null.
    void GetExpressionIds(uint32_t line, uint32_t& count, uint32_t* ids, Status& status) const;
    /// Deletes the waveform and forgets both states.
    void DeleteExpressions(uint32_t line, Status& status);

    Options options;

private:
    struct Line {
        ActionOption<uint32_t> start{kStateLow};
        ActionOption<uint32_t> idle{kStateTriState};
        std::vector<std::unique_ptr<PGExpressionList>> waveform;
    };

    void ApplyOptions(Status& status);
    void ApplyLine(uint32_t number, Status& status);
    void PrintLine(CameraFileWriter& out, uint32_t number) const;
    void PrintOptions(CameraFileWriter& out) const;

    ReentrantMutex lock_;
    /// Mode, gate and gate polarity are written only by the first `Initialize` after a `Preinitialize`.
    bool appliedOnce_ = false;
    std::array<Line, kNumLines> lines_;
};

} // namespace zkvora
