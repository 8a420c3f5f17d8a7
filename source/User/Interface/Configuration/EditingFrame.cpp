#include "User/Interface/Configuration/EditingFrame.h"

#include "Shared/Text.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Interface/Configuration/UnitConfiguration.h"

namespace zkvora {
namespace {

int32_t WithUnitThatMeets(uint32_t session, Needs needs, FunctionRef<void(VORAAcqUnit&, Status&)> operation)
{
    const bool edits = needs == Needs::Preinitialized;
    const auto checked = [&](VORAAcqUnit& unit, Status& status) {
        if (!edits || RequirePreinitialized(unit, status))
            operation(unit, status);
    };
    // The tree and the default actions live as long as the unit, so a Created unit still has them.
    return WithAcqUnit(session, edits ? Access::Write : Access::Read, checked, kInAnyState);
}

} // namespace

int32_t WithTree(uint32_t session, Needs needs, FunctionRef<void(CameraAttributeList&, Status&)> operation)
{
    return WithUnitThatMeets(session, needs, [&](VORAAcqUnit& unit, Status& status) {
        operation(unit.GetCameraAttributes(), status);
    });
}

int32_t WithListOrNull(const ListAddress& address, Needs needs,
                       FunctionRef<void(CameraActionList*, Status&)> operation)
{
    return WithUnitThatMeets(address.session, needs, [&](VORAAcqUnit& unit, Status& status) {
        if (address.zeroIsDefault && address.id == KRO_DEFAULT_ACTIONS)
            operation(&unit.GetDefaultActions(), status);
        else
            operation(unit.GetCameraAttributes().FindActionListFromId(address.id), status);
    });
}

uint32_t LengthOf(const std::string& text)
{
    return static_cast<uint32_t>(text.size());
}

void CopyText(const std::string& text, char* buffer)
{
    CopyTruncated(text, buffer, text.size() + 1);
}

void StoreText(const std::string& text, uint32_t& length, char* buffer)
{
    length = LengthOf(text);
    if (buffer)
        CopyText(text, buffer);
}

} // namespace zkvora
