#include "Shared/LookupGate.h"

namespace zkvora {

LookupGate::Change::Change(LookupGate& gate) : gate_(gate)
{
    ++gate_.changes_;
    while (!gate_.lookups_.IsZero())
        tThreadUtility::yield();
}

} // namespace zkvora
