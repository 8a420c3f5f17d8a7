#pragma once

#include "Shared/Status.h"
#include "User/CameraFile/Description/InterfaceInfo.h"
#include "User/CameraFile/Description/TapConfigMappings.h"

#include <vector>

namespace zkvora {

/// Derives the section for a newer kind of board from a section for an older one. The upgrade of old camera
/// files and the interface actions call it. Its table never changes after the module's start: no lock.
class InterfaceBuilder {
public:
    using Keys = std::vector<AttributeKey>;

    /// `keys` names the attributes that a board of kind `to` has. False for a pair that the table lacks.
    static bool CanBeBuilt(const InterfaceType& from, const InterfaceType& to, const InterfaceInfo& section,
                           const Keys& keys);
    /// Ask CanBeBuilt first. The result is an empty section whenever the status is an error afterwards.
    static InterfaceInfo Build(const InterfaceType& from, const InterfaceType& to,
                               const InterfaceInfo& section, const Keys& keys, Status& status);
    /// Appends the keys of a board of that kind and of its first unit, opening one without a device.
    static void GetAttributeKeys(const InterfaceType& type, Keys& keys, Status& status);

    /// The bit mapping that a bitstream's name implies, on boards that have a bitstream for each.
    static uint32_t BitMappingOf(std::string_view bitstream);

    /// Fails when a used tap has no direction, or the layout has no third-generation equivalent.
    static ThirdGenTapData GetThirdGenTapDataFromSecondGenBaseCameraLink(const InterfaceInfo& section,
                                                                         Status& status);
};

} // namespace zkvora
