/*
 * Brings a parsed camera file document up to the current version in place. PromoteToLatestVersion
 * walks a table of steps in ascending order, runs those above the document's version and stamps
 * their version on it. Later steps work on what earlier ones left: 5.1 builds a 9587 section, from
 * which 5.5 builds the 9591 and 9629, and 6.4 and 6.6 go on from those. An error in the caller's
 * status stops the walk. NeedsWindowRefit reads the same version number, so it must be asked
 * before the upgrade.
 */
#include "User/CameraFile/CameraFileUpgrade.h"

#include "Shared/Text.h"
#include "User/Attribute/AttributeValue.h"
#include "User/CameraFile/Description/BoardModels.h"
#include "User/CameraFile/Description/InterfaceBuilder.h"
#include "User/CameraFile/Description/SettingCodes.h"
#include "User/CameraFile/Language/ParseContext.h"

#include <algorithm>
#include <span>

namespace zkvora {
namespace {

constexpr InterfaceType k9511 = ExactInterfaceType(kModel9511);
constexpr InterfaceType k9557 = ExactInterfaceType(kModel9557);
constexpr InterfaceType k9561 = ExactInterfaceType(kModel9561);
constexpr InterfaceType k9573 = ExactInterfaceType(kModel9573);
constexpr InterfaceType k9581 = ExactInterfaceType(kModel9581);
constexpr InterfaceType k9587 = ExactInterfaceType(kModel9587);
constexpr InterfaceType k9591 = ExactInterfaceType(kModel9591);
constexpr InterfaceType k9601 = ExactInterfaceType(kModel9601);
constexpr InterfaceType k9603 = ExactInterfaceType(kModel9603);
constexpr InterfaceType k9629 = ExactInterfaceType(kModel9629);

constexpr double kVersion500 = 5.0;

constexpr AttributeId polarityAttributes[] = {
    KRO_ATTR_HIGH_TRUE_ENABLEA, KRO_ATTR_HIGH_TRUE_ENABLEB, KRO_ATTR_HIGH_TRUE_ENABLEC,
    KRO_ATTR_HIGH_TRUE_ENABLED, KRO_ATTR_HIGH_TRUE_PCLK,
};

constexpr AttributeId signalLevelAttributes[] = {
    KRO_ATTR_PCLK_DIFFERENTIAL, KRO_ATTR_ENABLE_AB_DIFFERENTIAL,  KRO_ATTR_ENABLE_CD_DIFFERENTIAL,
    KRO_ATTR_DATA_DIFFERENTIAL, KRO_ATTR_CTRL_LINES_DIFFERENTIAL,
};

// The 9573 takes at most two bytes per clock.
bool FitsThe9573(const InterfaceInfo& section, Status& status)
{
    // Bits are rounded up to bytes: 12 bits give (12 + 7) / 8 = 2, which passes with one tap but
    // not with two.
    const uint32_t taps = section.GetNumTaps();
    const uint32_t bytes = (section.GetAttributeValue<uint32_t>(KRO_ATTR_BITSPERPIXEL, status) + 7) / 8;
    if (!(taps == 1 && bytes < 3) && !(taps == 2 && bytes == 1))
        return false;
    const auto lane0 = section.GetAttributeValue<uint32_t>(KRO_ATTR_TAP_0_FIRST_DATALANE, status);
    const auto lane1 =
        taps == 2 ? section.GetAttributeValue<uint32_t>(KRO_ATTR_TAP_1_FIRST_DATALANE, status) : 0;
    // With one tap lane1 is 0, so lane0 may be 0 to 2. With two, either may start at lane 2 but
    // not both: 2 and 1 pass, 2 and 2 do not.
    return (lane0 < 3 && lane1 < 2) || (lane1 < 3 && lane0 < 2);
}

void PromoteToVersion410(ParseContext& document, Status& status)
{
    // A 9573 section already in the file is kept. The null check must come first, because
    // FitsThe9573 takes the section by reference.
    const InterfaceInfo* section = document.FindInterface(k9561);
    if (section && !document.FindInterface(k9573) && FitsThe9573(*section, status))
        document.DuplicateInterface(k9561, k9573, status);
}

/// Returns the bits per component, as the depth in the file implies them.
uint32_t DeriveColourComponents(InterfaceInfo& section, Status& status)
{
    const auto depth = section.GetAttributeValue<uint32_t>(KRO_ATTR_BITSPERPIXEL, status);
    const bool isColour = depth == 24 || depth == 32;
    const uint32_t components = isColour ? 3 : 1;
    const uint32_t phantomComponents = isColour ? 1 : 0;
    if (isColour) {
        section.SetAttributeValue(KRO_ATTR_BITSPERPIXEL, uint32_t{32}, status);
        section.SetAttributeValue(KRO_ATTR_SWAP_RGB, Bool32(true), status);
    }
    // Colour counts as three components and one phantom, so a depth of 32 gives 32 / (3 + 1) = 8
    // bits for each. A depth of 10 is a single component of 10 bits.
    section.SetAttributeValue(KRO_ATTR_NUM_COMPONENTS, components, status);
    section.SetAttributeValue(KRO_ATTR_PHANTOM_COMPONENTS, phantomComponents, status);
    return depth / (components + phantomComponents);
}

void MaskThresholds(InterfaceInfo& section, uint32_t bitsPerComponent, Status& status)
{
    // Eight bits give the mask 255, so a threshold of 300 becomes 44. Shifting a 32-bit value by
    // 32 is undefined, hence the separate case.
    const uint32_t mask = bitsPerComponent < 32 ? (1u << bitsPerComponent) - 1 : ~0u;
    for (const AttributeId id : {KRO_ATTR_BIN_THRESHOLD_HIGH, KRO_ATTR_BIN_THRESHOLD_LOW}) {
        if (const auto threshold = section.FindAttributeValue<uint32_t>(id))
            section.SetAttributeValue(id, *threshold & mask, status);
    }
}

bool IsCohuDspx2000(const ParseContext& document, Status& status)
{
    std::string manufacturer;
    std::string model;
    document.GetManufacturer(manufacturer, status);
    document.GetModel(model, status);
    return EqualsIgnoringCase(manufacturer, "Cohu") && EqualsIgnoringCase(model, "DSPX-2000");
}

void StraightenHighBytes(InterfaceInfo& section, Status& status)
{
    // Entries 8 to 15 and 24 to 31 come to name their own index; 0 to 7 and 16 to 23 keep what the
    // file says.
    auto lines = section.GetAttributeValue<MaxLinesVector>(KRO_ATTR_DATALINES, status);
    for (uint32_t bit = 8; bit < 16; ++bit) {
        lines[bit] = bit;
        lines[bit + 16] = bit + 16;
    }
    section.SetAttributeValue(KRO_ATTR_DATALINES, lines, status);
}

// Old files could name a line of the pixel a second time among the unused ones of the first 16.
void SeparateUnusedDataLines(InterfaceInfo& section, Status& status)
{
    auto lines = section.FindAttributeValue<MaxLinesVector>(KRO_ATTR_DATALINES);
    const auto depth = section.FindAttributeValue<uint32_t>(KRO_ATTR_BITSPERPIXEL);
    if (!lines || !depth)
        return;
    // The count covers just the entries before this one. At depth 8, a 3 in entry 8 that repeats
    // entry 3 becomes 3 + 8 = 11; at depth 10, a repeated 4 in entry 12 becomes 12. From depth 16
    // on the loop has nothing to do.
    for (uint32_t index = *depth; index < 16; ++index) {
        uint32_t& line = (*lines)[index];
        if (line < *depth && std::count(lines->data(), &line, line) != 0)
            line = *depth <= 8 ? line + *depth : index;
    }
    section.SetAttributeValue(KRO_ATTR_DATALINES, *lines, status);
}

// A section without a camera type gets no line scan value, while a type other than 5 stores an
// explicit false.
void DeriveLineScan(InterfaceInfo& section, Status& status)
{
    constexpr uint32_t kCameraTypeLineScan = 5;
    if (const auto type = section.FindAttributeValue<uint32_t>(KRO_ATTR_CAMERATYPE))
        section.SetAttributeValue(KRO_ATTR_LINESCAN, Bool32(*type == kCameraTypeLineScan), status);
}

// A flag that the section lacks stays absent.
void RaiseFlagsThatAreLow(InterfaceInfo& section, std::span<const AttributeId> ids, Status& status)
{
    for (const AttributeId id : ids) {
        const auto flag = section.FindAttributeValue<Bool32>(id);
        if (flag && !*flag)
            section.SetAttributeValue(id, Bool32(true), status);
    }
}

void PromoteToVersion500(ParseContext& document, Status& status)
{
    for (uint32_t index = 0; index < document.GetNumInterfaces(); ++index) {
        InterfaceInfo& section = document.GetInterfaceAt(index);
        MaskThresholds(section, DeriveColourComponents(section, status), status);
        // The document names the camera, so the correction goes to each of its sections. It comes
        // before SeparateUnusedDataLines, which reads the lines set here.
        if (IsCohuDspx2000(document, status))
            StraightenHighBytes(section, status);
        SeparateUnusedDataLines(section, status);
        if (!document.InterfaceHasTaps(index))
            document.SetInterfaceWord(index, 0, TapPosition::Normal);
        DeriveLineScan(section, status);
        if (section.interfaceType.Matches(k9557)) {
            RaiseFlagsThatAreLow(section, polarityAttributes, status);
            RaiseFlagsThatAreLow(section, signalLevelAttributes, status);
        }
    }
}

void PromoteToVersion510(ParseContext& document, Status& status)
{
    // In a file below 5.0 the 9557 section has had its low flags raised by the step before, so the
    // 9587 is built from the corrected one.
    document.BuildInterface(k9557, k9587, status);
}

void PromoteToVersion550(ParseContext& document, Status& status)
{
    // The merge comes first, so that both new sections are built from what it leaves.
    document.MergeInterfaceSections(status);
    document.BuildInterface(k9587, k9591, status);
    document.BuildInterface(k9587, k9629, status);
}

void PromoteToVersion570(ParseContext& document, Status& status)
{
    document.BuildInterface(k9587, k9511, status);
}

void PromoteToVersion640(ParseContext& document, Status& status)
{
    document.BuildInterface(k9591, k9581, status);
}

// Files below version 6.6 choose the 9581's bit mapping by the name of the bitstream.
void DeriveBitMapping(InterfaceInfo& section, Status& status)
{
    const auto name = section.GetAttributeValue<String>(KRO_ATTR_ACQUISITION_BITSTREAM, status);
    section.SetAttributeValue(KRO_ATTR_BIT_MAPPING, InterfaceBuilder::BitMappingOf(name), status);
}

void PromoteToVersion660(ParseContext& document, Status& status)
{
    document.BuildInterface(k9591, k9601, status);
    document.BuildInterface(k9629, k9603, status);
    InterfaceInfo* section = document.FindInterface(k9581);
    if (!section)
        return;
    // A mapping already in the section wins. Otherwise it must be derived before the bitstream
    // name, its source, is overwritten below.
    if (!section->FindAttributeValue<uint32_t>(KRO_ATTR_BIT_MAPPING))
        DeriveBitMapping(*section, status);
    section->SetAttributeValue(KRO_ATTR_ACQUISITION_BITSTREAM, String("Class07.dat"), status);
}

void PromoteToVersion664(ParseContext& document, Status&)
{
    for (uint32_t index = 0; index < document.GetNumInterfaces(); ++index) {
        InterfaceInfo& section = document.GetInterfaceAt(index);
        // Each section has a status of its own that is thrown away, so one that refuses these
        // attributes stops neither the upgrade nor the next section.
        Status dropped = 0;
        section.SetAttributeValue<uint32_t>(KRO_ATTR_BAYER_PATTERN, BayerCode::kNone, dropped);
        for (const AttributeId gain :
             {KRO_ATTR_BAYER_RED_GAIN, KRO_ATTR_BAYER_GREEN_GAIN, KRO_ATTR_BAYER_BLUE_GAIN})
            section.SetAttributeValue(gain, 1.0, dropped);
    }
}

struct UpgradeStep {
    double version;
    /// Null for a version in which nothing changed for existing files.
    void (*promote)(ParseContext&, Status&);
};

// Versions must ascend: a lower one after a higher would be skipped, since the document would
// already stand above it. The last is the current version, where a completed walk ends. A file at
// 5.5 starts with 5.6, which just raises the number, and first changes at 5.7.
constexpr UpgradeStep kUpgradeSteps[] = {
    {4.1, PromoteToVersion410},
    {kVersion500, PromoteToVersion500},
    {5.1, PromoteToVersion510},
    {5.12, nullptr},
    {5.5, PromoteToVersion550},
    {5.6, nullptr},
    {5.7, PromoteToVersion570},
    {5.71, nullptr},
    {6.0, nullptr},
    {6.4, PromoteToVersion640},
    {6.6, PromoteToVersion660},
    {6.62, nullptr},
    {kCameraFileVersion, PromoteToVersion664},
};

} // namespace

void PromoteToLatestVersion(ParseContext& document, Status& status)
{
    for (const auto& [version, promote] : kUpgradeSteps) {
        if (IsError(status) || document.GetVersion() >= version)
            continue;
        if (promote)
            promote(document, status);
        // Stamped even when the step failed, so the status, not the version, tells whether the
        // upgrade went through.
        document.SetVersion(version);
    }
}

bool NeedsWindowRefit(const ParseContext& document)
{
    return document.GetVersion() < kVersion500 && document.GetNumInterfaces() != 0;
}

} // namespace zkvora
