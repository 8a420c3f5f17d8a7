#include "User/Attribute/AttributeValues.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraAttributes/CameraAttributeList.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/private.h>

using namespace zkvora;

namespace {

void CopyAttributes(const AttributeMap& source, const AttributeMap& destination, Status& status)
{
    if (IsError(status))
        return;
    const AttributeValues values(source, status);
    values.SetInto(destination, status);
}

void CopyConfiguration(const VORAAcqUnit& source, VORAAcqUnit& destination, Status& status)
{
    if (&source == &destination)
        return;
    destination.GetCameraAttributes().CopyFrom(source.GetCameraAttributes(), status);
    destination.SetDefaultActions(source.GetDefaultActions(), status);
    CopyAttributes(source.GetBoard().GetAttributeMap(), destination.GetBoard().GetAttributeMap(), status);
    CopyAttributes(source.GetAttributeMap(), destination.GetAttributeMap(), status);
}

} // namespace

int32_t zkvorauCopyBoardConfig(KroInterfaceId source, KroInterfaceId destination)
{
    // Every caller takes two boards in the same order, so opposite copies cannot wait for each other.
    const bool sourceFirst =
        PublicId::Decode(source).GetSerial() <= PublicId::Decode(destination).GetSerial();
    return WithAcqUnit(
        sourceFirst ? source : destination, Access::Write, [&](VORAAcqUnit& first, Status& result) {
            result = WithAcqUnit(
                sourceFirst ? destination : source, Access::Write, [&](VORAAcqUnit& second, Status& status) {
                    CopyConfiguration(sourceFirst ? first : second, sourceFirst ? second : first, status);
                });
        });
}
