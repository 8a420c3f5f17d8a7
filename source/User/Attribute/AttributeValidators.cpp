/*
 * Holds the checks that depend on the acquisition unit, through either its attributes or its
 * hardware capabilities. Bind must have been called before Check, which follows the unit pointer
 * without a test.
 */
#include "User/Attribute/AttributeValidators.h"

#include "User/Attribute/AttributeMap.h"
#include "User/Attribute/AttributeOwners.h"

namespace zkvora::AttributeValidators {

void InRangeConstAttr::Check(uint32_t value, Status& status) const
{
    if (IsError(status))
        return;
    // The maximum is read afresh for each check. If that read fails, its error stands, because
    // SetError does not replace an earlier one.
    const uint32_t maximum = AttributesOf(Unit()).GetValue<uint32_t>(maximumId_, status);
    InRange<uint32_t>(minimum_, maximum, error_).Check(value, status);
}

void ThirdGenCheckCapabilities::Check(uint32_t value, Status& status) const
{
    if (!CapabilitiesOf(Unit()).Allows(capability_, value))
        SetError(status, error_);
}

void ThirdGenTestImageType::Check(uint32_t value, Status& status) const
{
    constexpr uint32_t kCameraImage = 0;
    constexpr uint32_t kLastTestImage = 6;

    const ThirdGenCapabilities& capabilities = CapabilitiesOf(Unit());
    if (value == kCameraImage) {
        if (!capabilities.Has(ThirdGenCapabilities::CameraImage))
            SetError(status, KRO_ERR_TEST_IMAGE_REQUIRED);
    } else if (value > kLastTestImage || !capabilities.Has(ThirdGenCapabilities::TestImages)) {
        SetError(status, KRO_ERR_INVALID_TEST_IMAGE);
    }
}

} // namespace zkvora::AttributeValidators
