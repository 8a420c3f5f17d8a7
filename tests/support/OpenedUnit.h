#pragma once

#include "support/UnitFixture.h"

namespace zkvora::test {

/// The unit of the simulated camera, Preinitialized.
class OpenedUnit : public UnitFixture {
protected:
    BoardRef Open(Status& status) override { return VORABoard::OpenByIndex(0, 0, status); }
};

} // namespace zkvora::test
