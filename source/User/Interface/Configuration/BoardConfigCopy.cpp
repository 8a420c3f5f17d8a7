#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraAttributes/CameraAttributeList.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/private.h>

using namespace zkvora;

namespace {

/// Setting one attribute can move another: binning scales the rectangles, a frame rate turns fixed mode on.
/// A later pass puts those right.
constexpr int kMostPasses = 4;

bool IsPassedOver(Status status)
{
    return status == KRO_ERR_ATTRIBUTE_NOT_SETTABLE || status == KRO_ERR_ATTRIBUTE_NOT_READABLE ||
           status == KRO_ERR_UNKNOWN_ATTRIBUTE;
}

/// A value that is equal already is not set, because setting a derived one pins it. True when it was set.
template <class T>
bool CopyAttribute(const AttributeMap& source, const AttributeMap& destination, AttributeId id,
                   Status& status)
{
    Status outcome = KRO_SUCCESS;
    const T value = source.GetValue<T>(id, outcome);
    Status unreadable = KRO_SUCCESS;
    const bool differs =
        !IsError(outcome) && (destination.GetValue<T>(id, unreadable) != value || IsError(unreadable));
    if (differs)
        destination.SetValue<T>(id, value, outcome);
    if (!IsPassedOver(outcome))
        MergeStatus(status, outcome);
    return differs && !IsError(outcome);
}

/// A read-only attribute is not even read: some reads fail on an idle unit, and one starts the encoder.
bool CopyOnce(const AttributeMap& source, const AttributeMap& destination, Status& status)
{
    std::vector<AttributeKey> keys;
    source.GetKeys(keys, status, false);
    bool changed = false;
    for (const AttributeKey& key : keys) {
        if (IsError(status) || !IsPortable(key.id) || source.Find(key.id)->IsReadOnly())
            continue;
        VisitAttributeType(key.type, [&]<class T>(const T&) {
            changed |= CopyAttribute<T>(source, destination, key.id, status);
        });
    }
    return changed;
}

void CopyAttributes(const AttributeMap& source, const AttributeMap& destination, Status& status)
{
    for (int pass = 0; pass < kMostPasses && CopyOnce(source, destination, status); ++pass) {
    }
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
