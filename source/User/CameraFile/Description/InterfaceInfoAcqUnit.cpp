// How an interface section is applied to an acquisition unit, and taken from one.

#include "User/CameraFile/Description/InterfaceInfo.h"

#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraFile/Description/UnitTaps.h"
#include "User/TapDemystify/TapDemystify.h"
#include "User/TriggerDrive/AcquisitionTriggerList.h"

namespace zkvora {

namespace {

// The upgrade gives these to every section of an old file, whether its board decodes colour or not.
bool IsBayerSetting(uint32_t key)
{
    // An unknown-attribute error for one of these four keys is dropped by ApplyToAcqUnit; for
    // another key it counts as a failure.
    return key == KRO_ATTR_BAYER_PATTERN || key == KRO_ATTR_BAYER_RED_GAIN ||
           key == KRO_ATTR_BAYER_GREEN_GAIN || key == KRO_ATTR_BAYER_BLUE_GAIN;
}

// Leaves a window that already lies inside the image untouched, and otherwise stores the one the
// unit's tap demystifier fits. A failed fit stores nothing, so the old window stays.
void RefitAcqWindowIntoImage(VORAAcqUnit& unit, Status& status)
{
    if (IsError(status))
        return;
    const Rect window = unit.GetAttributeValue<Rect>(KRO_ATTR_ACQWINDOW_RECT, status);
    const Rect image = unit.GetAttributeValue<Rect>(KRO_ATTR_MAX_IMAGE_RECT, status);
    if (IsError(status) || window.LiesInside(image))
        return;
    const Rect fitted = unit.GetTapDemystify().FitAcqWindow(window, true, false, status);
    if (!IsError(status))
        unit.SetAttributeValue(KRO_ATTR_ACQWINDOW_RECT, fitted, status);
}

} // namespace

// The board's keys come before the unit's, and both callers walk the list in this order when they
// add attributes to a section.
std::vector<AttributeKey> CollectAttributeKeys(const VORAAcqUnit& unit, Status& status)
{
    std::vector<AttributeKey> keys;
    unit.GetBoard().GetAttributeMap().GetKeys(keys, status, false);
    unit.GetAttributeMap().GetKeys(keys, status, false);
    return keys;
}

// Attributes go first because the tap layout and the window refit both work on the image size they
// set. The first error ends the attribute loop.
void InterfaceInfo::ApplyToAcqUnit(VORAAcqUnit* unit, Status& status) const
{
    for (const auto& binder : attributes_) {
        if (IsError(status))
            return;
        // Each binder gets a result of its own, so that a Bayer setting the unit does not know can
        // be ignored without marking the whole section as failed.
        Status result = 0;
        binder->Update(*unit, AttributeBinderBase::UpdateTarget::Attribute, result);
        if (result != KRO_ERR_UNKNOWN_ATTRIBUTE || !IsBayerSetting(binder->GetKey()))
            MergeStatus(status, result);
    }
    ApplyTapConfiguration(unit, status);
    for (const AcquisitionTriggerRecord& trigger : triggers_)
        unit->SetTrigger(trigger, status);
}

void InterfaceInfo::ApplyTapConfiguration(VORAAcqUnit* unit, Status& status) const
{
    // Read from the section, not the unit: what counts is whether this section changes the image
    // size.
    const bool statesImageSize = FindAttributeValue<Rect>(KRO_ATTR_MAX_IMAGE_PRE_ASPECT_RATIO).has_value();
    const uint32_t numTaps = GetNumTaps();
    if (IsError(status) || (!statesImageSize && numTaps == 0))
        return;

    // Without taps of its own, the section lays the unit's taps out anew over the changed image.
    UnitTaps taps(*unit, status);
    // The first slot, the tap count and the interlacing flag together select the layout.
    if (numTaps != 0)
        taps.Arrange(LayoutOfTaps(tapSlots[0], numTaps, simultaneousInterlacing), numTaps);
    else
        taps.Arrange(taps.GetLayout(), taps.GetNumTaps());

    // A window stated by the section was already set by the attribute loop and is kept. Only a
    // window left over from earlier settings can fall outside the new image.
    if (statesImageSize && !FindAttributeValue<Rect>(KRO_ATTR_ACQWINDOW_RECT))
        RefitAcqWindowIntoImage(*unit, status);
}

// Replaces the section's slots and flag with the unit's. Stacked is the one layout that counts as
// simultaneous interlacing.
void InterfaceInfo::EncodeTapConfiguration(VORAAcqUnit* unit, Status& status)
{
    const UnitTaps taps(*unit, status);
    tapSlots = taps.Describe();
    simultaneousInterlacing = taps.GetLayout() == TapLayout::Stacked;
}

void InterfaceInfo::AddAttributesOfAcqUnit(VORAAcqUnit* unit, Status& status)
{
    for (const AttributeKey& key : CollectAttributeKeys(*unit, status))
        AddDefaultAttribute(key, status);
}

// Triggers and taps are replaced outright, while attributes already in the section keep their
// binders and have their values refreshed.
void InterfaceInfo::UpdateFromAcqUnit(VORAAcqUnit* unit, Status& status)
{
    if (IsError(status))
        return;
    triggers_.clear();
    for (const TriggerSettings& trigger : unit->GetAcquisitionTriggers().GetAll())
        AddAcquisitionTrigger(trigger, status);

    EncodeTapConfiguration(unit, status);

    for (const AttributeKey& key : CollectAttributeKeys(*unit, status)) {
        if (!HasAttribute(key.id))
            AddDefaultAttribute(key, status);
        // This must come before the lookup below, which uses the binder without a null test and
        // relies on the add having worked.
        if (IsError(status))
            return;
        // The attribute stays in the section with the value it already holds, because reading it
        // would alter the unit.
        if (ReadingChangesTheUnit(key.id))
            continue;

        // Many attributes cannot be read in the unit's present state. Lack of memory is another matter: it
        // would store a stale value.
        Status result = 0;
        FindAttribute(key.id)->Update(*unit, AttributeBinderBase::UpdateTarget::Binder, result);
        if (result == KRO_ERR_OUT_OF_MEMORY)
            SetError(status, result);
    }
}

} // namespace zkvora
