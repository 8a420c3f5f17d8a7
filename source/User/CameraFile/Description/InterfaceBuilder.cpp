/*
 * Derives a section for a newer frame grabber from one for an older, one table row per step.
 * CanBeBuilt and Build find the row through the same FindConversion, so both work on the same
 * target model. The row's builder starts from CopyForInterfaceType, which drops the settings that
 * the target has no key for, and then rewrites what differs between the two boards: lookup table,
 * taps and zones, bit mapping, bitstream. Builders don't stop at an error; they run on, and Build
 * discards the result when the status has failed.
 */
#include "User/CameraFile/Description/InterfaceBuilder.h"

#include "Shared/Allocation.h"
#include "Shared/ModuleStatic.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraFile/Description/BoardModels.h"
#include "User/CameraFile/Description/SettingCodes.h"
#include "User/TapDemystify/TapDemystify.h"

#include <boost/function.hpp>

namespace zkvora {

namespace {

using Keys = InterfaceBuilder::Keys;

// Of the models that the builders pass in, 9511 alone ends in the default. A new target whose
// builder calls SetBitstream gets that name too, without an error, until it has a case here.
const char* BitstreamOf(uint32_t model)
{
    switch (model) {
    case kModel9591:
        return "EP1S20_CL_TCxTx_Base.dat";
    case kModel9629:
        return "CL_TCxTx_Base-Class01.dat";
    case kModel9581:
        return "Class07.dat";
    case kModel9601:
        return "Class08.dat";
    case kModel9603:
        return "Class09.dat";
    default:
        return "CL_TCxTx_Base-Class02.dat";
    }
}

void SetBitstream(InterfaceInfo& section, uint32_t model, Status& status)
{
    section.SetAttributeValue(KRO_ATTR_ACQUISITION_BITSTREAM, String(BitstreamOf(model)), status);
}

String GetBitstream(const InterfaceInfo& section)
{
    return section.FindAttributeValue<String>(KRO_ATTR_ACQUISITION_BITSTREAM).value_or(String());
}

// An absent setting counts as normal, so the builders that correct the lookup table don't add one
// to a section that had none.
uint32_t GetLut(const InterfaceInfo& section)
{
    return section.FindAttributeValue<uint32_t>(KRO_ATTR_LUT).value_or(LutCode::kNormal);
}

// Writes the layout in both of its forms, the attributes and the section's own fields. With
// numTaps 2 it sets the directions of taps 0 and 1. The bit depth is left to the caller, which
// knows whether the source had one.
void SetTaps(InterfaceInfo& section, const TapConfigMappings::TapLayout& layout, Status& status)
{
    section.SetAttributeValue(KRO_ATTR_INTERLACED_CAPABLE, Bool32(layout.interlaced), status);
    section.SetAttributeValue(KRO_ATTR_INTERLACED, Bool32(layout.interlaced), status);
    // ReadTapLayout takes interlacing from this field, not from the two attributes above, so the
    // three have to change together.
    section.simultaneousInterlacing = layout.interlaced;
    section.tapSlots = layout.positions;
    for (uint32_t tap = 0; tap < layout.numTaps; ++tap)
        section.SetAttributeValue(TapDemystify::TapDirAttrKey(tap), static_cast<uint32_t>(layout.starts[tap]),
                                  status);
}

void SetZones(InterfaceInfo& section, const TapConfigMappings::CameraZones& zones, Status& status)
{
    section.SetAttributeValue(KRO_ATTR_NUM_CAMERA_TAPS, zones.numCameraTaps, status);
    section.SetAttributeValue(KRO_ATTR_NUM_CAMERA_X_ZONES, zones.numXZones, status);
    section.SetAttributeValue(KRO_ATTR_NUM_CAMERA_TAPS_PER_X_ZONE, zones.tapsPerXZone, status);
    section.SetAttributeValue(KRO_ATTR_NUM_CAMERA_Y_ZONES, zones.numYZones, status);
    section.SetAttributeValue(KRO_ATTR_NUM_CAMERA_TAPS_PER_Y_ZONE, zones.tapsPerYZone, status);
    section.SetAttributeValue(KRO_ATTR_X_ZONE_PIXEL_EXTRACTOR, zones.xZonePixelExtractor, status);
    section.SetAttributeValue(KRO_ATTR_Y_ZONE_PIXEL_EXTRACTOR, zones.yZonePixelExtractor, status);
    // From here on the values are fixed and don't depend on the zones.
    section.SetAttributeValue(KRO_ATTR_NEED_Y_CHIP, Bool32(false), status);
    section.SetAttributeValue(KRO_ATTR_NEED_Z_CHIP, Bool32(false), status);
    section.SetAttributeValue<uint32_t>(KRO_ATTR_TEST_IMAGE_TYPE, TestImageCode::kNone, status);
}

// Makes the whole trial copy and counts what is left. Taps and triggers don't count: a section
// that has those but no setting known to the target gives false.
bool KeepsAnySetting(const InterfaceInfo& section, uint32_t target, const Keys& keys)
{
    Status status = 0;
    return section.CopyForInterfaceType(target, keys, status).GetNumAttributes() != 0;
}

// A section for the medium configuration is refused, as the 9587 is a base board; without the flag
// it passes. The keys aren't looked at, so a section that would keep no setting passes too.
bool CanBeBuilt9587From9557(const InterfaceInfo& section, uint32_t, const Keys&)
{
    return !section.IsFlagSet(KRO_ATTR_CL_MEDIUM_CONFIGURATION);
}

InterfaceInfo BuildIt9587From9557(const InterfaceInfo& section, uint32_t target, const Keys& keys,
                                  Status& status)
{
    InterfaceInfo copy = section.CopyForInterfaceType(target, keys, status);
    // Read from the copy, not the source: when the target has no such key the setting is already
    // gone, GetLut gives normal, and nothing is put back.
    const uint32_t lut = GetLut(copy);
    if (lut != LutCode::kNormal && lut != LutCode::kBinary && lut != LutCode::kInverseBinary)
        copy.SetAttributeValue<uint32_t>(KRO_ATTR_LUT, LutCode::kNormal, status);
    return copy;
}

bool CanBeBuiltThirdGenBaseCameraLinkFrom9587(const InterfaceInfo& section, uint32_t target, const Keys& keys)
{
    // A status of its own, so that a layout without an equivalent becomes a plain "no" and not an
    // error for the caller. A section without taps skips the mapping, just as the builder does.
    Status status = 0;
    if (section.GetNumTaps() != 0)
        InterfaceBuilder::GetThirdGenTapDataFromSecondGenBaseCameraLink(section, status);
    return !IsError(status) && !section.IsFlagSet(KRO_ATTR_SWAP_COLUMNS) &&
           KeepsAnySetting(section, target, keys);
}

InterfaceInfo BuildItThirdGenBaseCameraLinkFrom9587(const InterfaceInfo& section, uint32_t target,
                                                    const Keys& keys, Status& status)
{
    InterfaceInfo copy = section.CopyForInterfaceType(target, keys, status);
    if (GetLut(copy) != LutCode::kNormal)
        copy.SetAttributeValue<uint32_t>(KRO_ATTR_LUT, LutCode::kNormal, status);
    // Settings written from here on are not filtered by `keys`; they are added even when the copy
    // dropped them or never had them.
    if (copy.IsFlagSet(KRO_ATTR_LINESCAN))
        copy.SetAttributeValue(KRO_ATTR_FAST_REARM, Bool32(true), status);
    if (section.GetNumTaps() == 0)
        return copy;

    // Mapped from the source and not from the copy, which may have lost the tap directions or bit
    // depth that the mapping looks up. The status isn't tested afterwards: the setters also work
    // under an error, and Build drops the section.
    const ThirdGenTapData taps =
        InterfaceBuilder::GetThirdGenTapDataFromSecondGenBaseCameraLink(section, status);
    SetTaps(copy, taps.layout, status);
    SetZones(copy, taps.zones, status);
    // When the source names no bit depth, neither the depth nor the bitstream is set, so the
    // section doesn't claim one that nobody chose.
    if (!taps.layout.bitsPerPixelAbsent) {
        copy.SetAttributeValue(KRO_ATTR_BITSPERPIXEL, taps.layout.bitsPerPixel, status);
        SetBitstream(copy, target, status);
    }
    return copy;
}

// The 9591 has a bitstream for each bit mapping; its successors have one, and a setting.
InterfaceInfo BuildItThirdGenFullCameraLinkFrom9591(const InterfaceInfo& section, uint32_t target,
                                                    const Keys& keys, Status& status)
{
    InterfaceInfo copy = section.CopyForInterfaceType(target, keys, status);
    const String bitstream = GetBitstream(copy);
    if (bitstream.empty())
        return copy;
    // The mapping comes from the old name, which the next call replaces. For example,
    // "EP1S20_CL_TCxTx_Base.dat" converted for the 9581 gives the standard mapping and
    // "Class07.dat".
    copy.SetAttributeValue(KRO_ATTR_BIT_MAPPING, InterfaceBuilder::BitMappingOf(bitstream), status);
    SetBitstream(copy, target, status);
    return copy;
}

InterfaceInfo BuildItThirdGenDualBaseCameraLinkFrom9629(const InterfaceInfo& section, uint32_t target,
                                                        const Keys& keys, Status& status)
{
    InterfaceInfo copy = section.CopyForInterfaceType(target, keys, status);
    // Replaces a bitstream but never adds one: a section that named none stays that way.
    if (!GetBitstream(copy).empty())
        SetBitstream(copy, target, status);
    return copy;
}

/// Both functions get the model that the row leads to.
struct Conversion {
    uint32_t from;
    uint32_t to;
    boost::function<bool(const InterfaceInfo&, uint32_t, const Keys&)> canBeBuilt;
    boost::function<InterfaceInfo(const InterfaceInfo&, uint32_t, const Keys&, Status&)> buildIt;
};

// Rows are single steps and are not chained: 9557 to 9591 has no row, so a caller has to build the
// 9587 section first and go on from that. If a pair of kinds matches several rows, the first one
// counts.
ZKVORA_MODULE_STATIC const Conversion buildTable[] = {
    {kModel9557, kModel9587, CanBeBuilt9587From9557, BuildIt9587From9557},
    {kModel9587, kModel9591, CanBeBuiltThirdGenBaseCameraLinkFrom9587, BuildItThirdGenBaseCameraLinkFrom9587},
    {kModel9587, kModel9629, CanBeBuiltThirdGenBaseCameraLinkFrom9587, BuildItThirdGenBaseCameraLinkFrom9587},
    {kModel9587, kModel9511, CanBeBuiltThirdGenBaseCameraLinkFrom9587, BuildItThirdGenBaseCameraLinkFrom9587},
    {kModel9591, kModel9581, KeepsAnySetting, BuildItThirdGenFullCameraLinkFrom9591},
    {kModel9591, kModel9601, KeepsAnySetting, BuildItThirdGenFullCameraLinkFrom9591},
    {kModel9629, kModel9603, KeepsAnySetting, BuildItThirdGenDualBaseCameraLinkFrom9629},
};

const Conversion* FindConversion(const InterfaceType& from, const InterfaceType& to)
{
    for (const Conversion& row : buildTable) {
        if (ExactInterfaceType(row.from).Matches(from) && ExactInterfaceType(row.to).Matches(to))
            return &row;
    }
    return nullptr;
}

TapConfigMappings::TapLayout ReadTapLayout(const InterfaceInfo& section, Status& status)
{
    const std::optional<uint32_t> bitsPerPixel = section.FindAttributeValue<uint32_t>(KRO_ATTR_BITSPERPIXEL);
    // A missing depth is stored as 0 together with the flag, which keeps it apart from a section
    // that really holds 0.
    TapConfigMappings::TapLayout layout{.numTaps = section.GetNumTaps(),
                                        .bitsPerPixel = bitsPerPixel.value_or(0),
                                        .interlaced = section.simultaneousInterlacing,
                                        .positions = section.tapSlots,
                                        .bitsPerPixelAbsent = !bitsPerPixel};
    // A used tap without a direction sets the status, but the layout is still returned; callers
    // have to look at the status.
    for (uint32_t tap = 0; tap < layout.numTaps; ++tap)
        layout.starts[tap] =
            TapDirection{section.GetAttributeValue<uint32_t>(TapDemystify::TapDirAttrKey(tap), status)};
    return layout;
}

} // namespace

bool InterfaceBuilder::CanBeBuilt(const InterfaceType& from, const InterfaceType& to,
                                  const InterfaceInfo& section, const Keys& keys)
{
    const Conversion* conversion = FindConversion(from, to);
    // The row's exact model goes on, not `to`, whose mask may leave digits open.
    return conversion && conversion->canBeBuilt(section, conversion->to, keys);
}

InterfaceInfo InterfaceBuilder::Build(const InterfaceType& from, const InterfaceType& to,
                                      const InterfaceInfo& section, const Keys& keys, Status& status)
{
    const Conversion* conversion = FindConversion(from, to);
    if (!conversion)
        SetError(status, KRO_ERR_NOT_SUPPORTED);
    // Catches both an error that the caller came with and a missing row, so `conversion` is not
    // null below.
    if (IsError(status))
        return {};
    InterfaceInfo built = conversion->buildIt(section, conversion->to, keys, status);
    // The explicit move matters: an operand of the conditional operator is not moved by itself,
    // and a copy would clone the settings again.
    return IsError(status) ? InterfaceInfo() : std::move(built);
}

void InterfaceBuilder::GetAttributeKeys(const InterfaceType& type, Keys& keys, Status& status)
{
    if (IsError(status))
        return;
    const BoardRef board = VORABoard::OpenByInterfaceType(type.type, 0, status);
    if (IsError(status))
        return;
    CatchOutOfMemory(status, [&] {
        const Keys found = CollectAttributeKeys(board.GetAcqUnit(), status);
        keys.insert(keys.end(), found.begin(), found.end());
    });
    // Reached even when memory ran out above, because CatchOutOfMemory turns that into a status
    // instead of leaving the function.
    board->CloseAcqUnit(board.GetUnitNumber(), true, status);
}

// Looks for the parts anywhere in the name, in just these two spellings: "Base_Alt1.dat" gives the
// ten-tap mapping, while "Base_ALT1.dat" and "Base_Alt1" give the standard one.
uint32_t InterfaceBuilder::BitMappingOf(std::string_view bitstream)
{
    const auto contains = [&](const char* text) { return bitstream.find(text) != std::string_view::npos; };
    const bool alternate = (contains("_Alt1") || contains("_alt1")) && contains(".dat");
    return alternate ? BitMappingCode::kTenTapAlt1 : BitMappingCode::kStandard;
}

ThirdGenTapData InterfaceBuilder::GetThirdGenTapDataFromSecondGenBaseCameraLink(const InterfaceInfo& section,
                                                                                Status& status)
{
    const TapConfigMappings::TapLayout layout = ReadTapLayout(section, status);
    const ThirdGenTapData* mapped = TapConfigMappings::Find(layout);
    if (!mapped) {
        SetError(status, KRO_ERR_NOT_SUPPORTED);
        return {};
    }
    ThirdGenTapData result = *mapped;
    // The flag describes the section that was read, not the table's row, so it is carried over
    // into this copy of the row; the builder decides by it whether to write the depth.
    result.layout.bitsPerPixelAbsent = layout.bitsPerPixelAbsent;
    return result;
}

} // namespace zkvora
