#pragma once

#include "User/TapDemystify/TapDemystify.h"

namespace zkvora {

/// One tap that covers the whole image, and the only layout that can acquire an interlaced camera field by
/// field. It is owned and guarded like every TapDemystify.
class TapDemystifyNormal : public TapDemystify {
public:
    using TapDemystify::TapDemystify;
    Rect GetSyncRect() const override;

private:
    void PrepareLayout(Status& status) override;
    void CalcTapRects(Status& status) override;
    void CalcQuadRects() override;
    Rect ScaleAcqRect(const Rect& rect, bool toUser) const override;

    void TakeOneField();
};

} // namespace zkvora
