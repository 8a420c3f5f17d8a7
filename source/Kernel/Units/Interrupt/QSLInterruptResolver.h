#pragma once

#include "Platform/Bus.h"

#include <boost/function.hpp>

namespace zkvora {

/// Hands a function to the platform's bus object as an interrupt service routine.
class QSLInterruptResolver final : public iBusInterruptResolver {
public:
    using Function = boost::function<tBusInterruptStatusCode()>;

    explicit QSLInterruptResolver(const Function& resolve) : resolve_(resolve) {}

    tBusInterruptStatusCode resolveThisInterrupt() override { return resolve_(); }

private:
    const Function resolve_;
};

} // namespace zkvora
