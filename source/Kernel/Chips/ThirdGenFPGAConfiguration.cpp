// What the bitstream offers, and how an acquisition unit's data path is set up within that.

#include "Kernel/Chips/ThirdGenFPGA.h"
#include "Kernel/Devices/VORADeviceThirdGen.h"
#include "Shared/Records/AcquisitionData.h"
#include "Shared/Records/ConfigurationData.h"
#include "Shared/Records/ImageSpec.h"

namespace zkvora {

using namespace Registers::ThirdGenFPGA;
using Registers::BitIf;

namespace {

// The first source code of each kind of re-arm and gate source.
constexpr std::array<uint32_t, 2> acqControlOffsets = {0, 3};
// These codes already sit at their register position and are ORed in without a field helper: index
// 2 gives 0x20000.
constexpr std::array<uint32_t, 5> xZonePixelExtractors = {0, 0x10000, 0x20000, 0x30000, 0x40000};
constexpr std::array<uint32_t, 2> yZonePixelExtractors = {0, 0x10000};
// Indexed by test image type. Type 0 means no test image and never reaches the table in
// ConfigureTestImage; types 1 to 6 map to codes 0 to 5, so type 1 is told apart from "off" only by
// the enable bit.
constexpr std::array<uint32_t, 7> testImageBits = {0, 0, 1, 2, 3, 4, 5};

uint32_t DivideRoundingUp(uint32_t value, uint32_t divisor)
{
    // Rounds up by looking at the remainder instead of adding divisor - 1 first, which could
    // overflow for large values. 1025 / 4 is 256 with remainder 1, so the result is 257. The
    // divisor must not be 0.
    return value / divisor + (value % divisor != 0 ? 1 : 0);
}

// Turns the records of one configuration into the registers of one acquisition unit.
struct DataPath {
    // The records are held by reference, so a DataPath must not outlive the call that supplied
    // them. ConfigureBoard keeps it as a local.
    const Chip& fpga;
    const uint32_t unit;
    const ImageSpec& image;
    const AcquisitionData& acquisition;
    const ConfigurationData& configuration;
    // Shared by all the steps, so an error in one of them is visible to those after it and to the
    // caller of ConfigureBoard.
    Status& status;

    // Taps across the whole image: 2 zones with 4 taps each give 8. The product is 0 if either
    // factor is 0, which IsExpressible rejects when a test image needs it as a divisor.
    uint32_t XTaps() const { return acquisition.numCameraXZones * acquisition.numCameraTapsPerXZone; }
    uint32_t YTaps() const { return acquisition.numCameraYZones * acquisition.numCameraTapsPerYZone; }

    // Has to succeed before any Configure method runs. Those methods index the tables above, shift
    // by tap index and divide by tap counts without checking again.
    bool IsExpressible() const
    {
        const bool tapsExist = std::ranges::all_of(acquisition.tapGeometry.quads, [](const QuadData& quad) {
            // Inactive quads may carry any tap index, because ConfigureTrimmer skips them too.
            return !quad.IsActive() || quad.tapIndex < kMaxTaps;
        });
        return tapsExist && acquisition.xZonePixelExtractor < xZonePixelExtractors.size() &&
               acquisition.yZonePixelExtractor < yZonePixelExtractors.size() &&
               acquisition.testImageType < testImageBits.size() &&
               configuration.trigGenRearmSourceKind < acqControlOffsets.size() &&
               configuration.asmGateSourceKind < acqControlOffsets.size() &&
               (acquisition.testImageType == 0 || (XTaps() != 0 && YTaps() != 0));
    }

    // Takes an offset relative to the unit and adds the unit's own location, so the steps below
    // cannot write to another unit by mistake.
    void Write(uint32_t offset, uint32_t value) const { fpga.Write(InUnit(unit, offset), value, status); }

    void ConfigureSequence() const
    {
        using Control = AcquisitionControl;
        // Line scan sets one of two bits, depending on whether the height is variable.
        // VariableHeight itself follows vhaMode alone, so a variable-height line scan sets both
        // VariableHeightLineScan and VariableHeight. The re-arm bit has the opposite sense of the
        // record: it is set when fast re-arm is not wanted.
        Write(Control::Offset,
              BitIf(acquisition.linescan && !acquisition.vhaMode, Control::LineScan) |
                  BitIf(acquisition.linescan && acquisition.vhaMode, Control::VariableHeightLineScan) |
                  BitIf(acquisition.needYChip, Control::NeedYChip) |
                  BitIf(acquisition.needZChip, Control::NeedZChip) | BitIf(image.loop, Control::Continuous) |
                  BitIf(!acquisition.fastRearm, Control::SlowRearm) |
                  BitIf(acquisition.vhaMode, Control::VariableHeight));
        Write(BufferList::Offset, image.activeCount);
    }

    void ConfigureCamera() const
    {
        using General = CameraGeneralConfig;
        // The whole register is composed and written at once, so nothing from an earlier
        // configuration survives. For the three polarity settings only the value 1 selects active
        // high; any other value leaves the bit clear.
        Write(General::Offset, General::BitMapping.Place(acquisition.bitMapping) |
                                   General::TimeSlots.Place(acquisition.numTimeSlots) |
                                   General::BitsPerPixel.Place(acquisition.tapGeometry.bitsPerPixel) |
                                   General::CameraTaps.Place(acquisition.numCameraTaps) |
                                   General::DataValidMode.Place(acquisition.dvalMode) | General::AlwaysSet |
                                   BitIf(configuration.dvalHighTrue == 1, General::DataValidHigh) |
                                   BitIf(configuration.lvalHighTrue == 1, General::LineValidHigh) |
                                   BitIf(configuration.fvalHighTrue == 1, General::FrameValidHigh));
        // The extractor index was checked against the table in IsExpressible, so it can be used
        // directly here and for Y below.
        Write(CameraTapConfigX::Offset,
              xZonePixelExtractors[acquisition.xZonePixelExtractor] |
                  CameraTapConfigX::TapsPerZone.Place(acquisition.numCameraTapsPerXZone) |
                  CameraTapConfigX::Zones.Place(acquisition.numCameraXZones));
        Write(CameraTapConfigY::Offset,
              yZonePixelExtractors[acquisition.yZonePixelExtractor] |
                  CameraTapConfigY::TapsPerZone.Place(acquisition.numCameraTapsPerYZone) |
                  CameraTapConfigY::Zones.Place(acquisition.numCameraYZones));
        Write(CameraRGBConfig::Offset,
              CameraRGBConfig::PhantomComponents.Place(acquisition.phantomComponents) |
                  CameraRGBConfig::BitsPerComponent.Place(acquisition.bitsPerComponent));
    }

    void ConfigureLookUpTable() const
    {
        const uint32_t type = configuration.lutType;
        const bool inverseBinary = type == ConfigurationData::kLutInverseBinary;
        // Inverse binary counts as both binarize and invert, so the four cases reduce to two
        // independent control bits. A type that matches none of the constants clears both.
        const bool binarize = inverseBinary || type == ConfigurationData::kLutBinary;
        const bool invert = inverseBinary || type == ConfigurationData::kLutInverse;
        // The limits are written before the control register switches binarization on. For other
        // types they keep their old values, which do not matter while the Binarize bit is clear.
        if (binarize) {
            Write(BinarizationLowerLimit::Offset, configuration.binThresholdLow);
            Write(BinarizationUpperLimit::Offset, configuration.binThresholdHigh);
        }
        Write(LUTControl::Offset, BitIf(binarize, LUTControl::Binarize) | BitIf(invert, LUTControl::Invert));
    }

    void ConfigureTrimmer() const
    {
        // Starts with every line dropped, then flips the bit of each active quad's tap to keep
        // that line. With active taps 0 and 1, bits 0 and 1 are cleared and the rest stay set.
        uint32_t dropped = TrimmerLineMask::DroppedLines.Mask();
        for (const QuadData& quad : acquisition.tapGeometry.quads) {
            if (quad.IsActive())
                dropped ^= 1u << quad.tapIndex;
        }
        Write(TrimmerLineMask::Offset, TrimmerLineMask::LinesPerGroup.Place(YTaps()) | dropped);
    }

    void ConfigureTrigRearmAndAcqGate() const
    {
        using Control = TriggeringAndAcqGateControl;
        // The kind selects the first code of its group and the number counts on from there: kind 1
        // with number 2 gives 3 + 2 = 5. Only the kind is range-checked in IsExpressible, not the
        // number.
        const uint32_t gate =
            acqControlOffsets[configuration.asmGateSourceKind] + configuration.asmGateSourceNumber;
        const uint32_t rearm =
            acqControlOffsets[configuration.trigGenRearmSourceKind] + configuration.trigGenRearmSource;
        Write(Control::Offset, Control::GateSource.Place(gate) | Control::RearmSource.Place(rearm));
    }

    void ConfigureTestImage() const
    {
        // Returning here also avoids the divisions below, because tap counts of 0 are accepted
        // when no test image is requested.
        if (acquisition.testImageType == 0)
            return Write(TestImageControl::Offset, 0);

        using Size = TestImageSizeFields;
        const Rect& window = acquisition.tapGeometry.acqWindow;
        // Sizes are counted per tap group and rounded up, so that a partial group is still
        // covered: a height of 481 with 2 Y taps gives 241. Both sizes are in place before the
        // control register enables the generator.
        Write(TestImageFrameSize::Offset, Size::Active.Place(DivideRoundingUp(window.height, YTaps())) |
                                              Size::Blanking.Place(acquisition.testImageFrameBlanking));
        Write(TestImageLineSize::Offset, Size::Active.Place(DivideRoundingUp(window.width, XTaps())) |
                                             Size::Blanking.Place(acquisition.testImageLineBlanking));
        Write(TestImageControl::Offset,
              testImageBits[acquisition.testImageType] | TestImageControl::Enable |
                  BitIf(configuration.fvalHighTrue == 1, TestImageControl::FrameValidHigh));
    }

    void ConfigureMetaData() const
    {
        using MetaData = ImageMetaDataOptimizations;
        Write(MetaData::Offset,
              MetaData::TransferCountSize.Place(acquisition.transferCountSize) |
                  BitIf(acquisition.disableTransferStatus, MetaData::DisableTransferStatus));
    }
};

} // namespace

void ThirdGenFPGA::ConfigureBoard(uint32_t unit, const ImageSpec& image, const AcquisitionData& acquisition,
                                  const ConfigurationData& configuration, Status& status)
{
    if (IsError(status) || !CheckAcqUnit(unit, status))
        return;
    const DataPath path{*this, unit, image, acquisition, configuration, status};
    // Checked before the first register write, so a refused configuration leaves the unit as it
    // was.
    if (!path.IsExpressible())
        return SetError(status, KRO_ERR_INVALID_ARGUMENT);

    // AwaitStop later uses this as its limit for the same unit.
    stopTimeoutMs_[unit] = acquisition.frameWaitMsec;
    // Health bits are sticky; without this, those of the previous acquisition would be reported
    // for the new one.
    boardHealth_[unit] = 0;
    // The unit is reset, the posted write is flushed, and the FIFO must run empty before the data
    // path registers change. Otherwise, data of the previous acquisition could still be in
    // transit.
    path.Write(Arming::Offset, Arming::Reset);
    FlushWrites();
    WaitForBusFifoEmpty(unit, status);

    path.ConfigureSequence();
    path.ConfigureCamera();
    path.ConfigureLookUpTable();
    path.ConfigureTrimmer();
    path.ConfigureTrigRearmAndAcqGate();
    path.ConfigureTestImage();
    path.ConfigureMetaData();
    // The trigger mode goes through the device and comes after the data path registers.
    // UnconfigureBoard sets the unit's trigger mode register back to 0.
    device_.SetThirdGenTriggerMode(unit, acquisition, status);
}

void ThirdGenFPGA::ConfigureROI(uint32_t unit, uint32_t verticalDelay, uint32_t verticalDuration,
                                uint32_t horizontalDelay, uint32_t horizontalDuration, uint32_t leftFilter,
                                uint32_t rightFilter, Status& status)
{
    if (IsError(status) || !CheckAcqUnit(unit, status))
        return;
    // These writes use the quiet form, so a failure here does not show in the caller's status.
    WriteQuietly(InUnit(unit, VerticalDelay::Offset), verticalDelay);
    WriteQuietly(InUnit(unit, VerticalDuration::Offset), verticalDuration);
    WriteQuietly(InUnit(unit, HorizontalDelay::Offset), horizontalDelay);
    WriteQuietly(InUnit(unit, HorizontalDuration::Offset), horizontalDuration);

    using Filter = HorizontalFilter;
    // The trim flags follow from the byte counts: a filter of 0 on one side leaves that side's
    // flag clear, and the other side is unaffected.
    WriteQuietly(InUnit(unit, Filter::Offset),
                 Filter::LeftBytes.Place(leftFilter) | Filter::RightBytes.Place(rightFilter) |
                     BitIf(leftFilter != 0, Filter::TrimLeft) | BitIf(rightFilter != 0, Filter::TrimRight));
}

ThirdGenCapabilities ThirdGenFPGA::GetCapabilities(uint32_t unit, Status& status) const
{
    using Bits = BitstreamCameraCapabilities;
    using Item = ThirdGenCapabilities;

    ThirdGenCapabilities result;
    // On an error the caller gets the default record, so the status has to be looked at before the
    // values.
    if (IsError(status) || !CheckAcqUnit(unit, status))
        return result;

    const uint32_t bits = Read(InUnit(unit, Bits::Offset), status);
    const uint32_t general = Read(InUnit(unit, CameraGeneralConfig::Offset), status);
    const uint32_t tapX = Read(InUnit(unit, CameraTapConfigX::Offset), status);
    const uint32_t tapY = Read(InUnit(unit, CameraTapConfigY::Offset), status);

    // Records whether the bitstream fixes a parameter, together with the value now in its
    // register. ConfigureCamera writes these same registers, so a value that is not fixed can come
    // from an earlier configuration.
    const auto parameter = [&](Item::Index index, uint32_t fixedBit, uint32_t value) {
        result.fixed[index] = (bits & fixedBit) != 0;
        result.values[index] = value;
    };
    parameter(Item::XZonePixelExtractor, Bits::FixedXPixelExtractor,
              TapConfigFields::PixelExtractor.Get(tapX));
    parameter(Item::TapsPerXZone, Bits::FixedTapsPerXZone, TapConfigFields::TapsPerZone.Get(tapX));
    parameter(Item::XZones, Bits::FixedXZones, TapConfigFields::Zones.Get(tapX));
    parameter(Item::YZonePixelExtractor, Bits::FixedYPixelExtractor,
              TapConfigFields::PixelExtractor.Get(tapY));
    parameter(Item::TapsPerYZone, Bits::FixedTapsPerYZone, TapConfigFields::TapsPerZone.Get(tapY));
    parameter(Item::YZones, Bits::FixedYZones, TapConfigFields::Zones.Get(tapY));
    parameter(Item::TimeSlots, Bits::FixedTimeSlots, CameraGeneralConfig::TimeSlots.Get(general));
    parameter(Item::BitsPerPixel, Bits::FixedBitsPerPixel, CameraGeneralConfig::BitsPerPixel.Get(general));
    parameter(Item::CameraTaps, Bits::FixedCameraTaps, CameraGeneralConfig::CameraTaps.Get(general));
    parameter(Item::DataValidMode, Bits::FixedDataValidMode, CameraGeneralConfig::DataValidMode.Get(general));

    result.values[Item::TestImages] = (bits & Bits::TestImages) != 0;
    result.values[Item::CameraImage] = (bits & Bits::CameraImage) != 0;
    result.values[Item::LineBuilder] = (bits & Bits::LineBuilder) != 0;
    result.values[Item::PowerOverCameraLink] = (bits & Bits::PowerOverCameraLink) != 0;
    result.values[Item::PulseUpdate] = (bits & Bits::PulseUpdate) != 0;
    // The depth is read only when the bitstream reports a line builder; otherwise the entry keeps
    // its default.
    if (result.Has(Item::LineBuilder))
        result.values[Item::LineBuilderDepth] = Read(LineBuilderDepth::Offset, status);
    result.values[Item::LookUpTable] = ProbeLookUpTable(unit);
    return result;
}

// No capability bit announces the table; without it, its control register does not hold a value.
bool ThirdGenFPGA::ProbeLookUpTable(uint32_t unit) const
{
    const RegisterOffset control = InUnit(unit, LUTControl::Offset);
    const uint32_t saved = ReadQuietly(control);
    // The probe changes a live control register for a moment. The saved value goes back
    // afterwards, whatever the outcome.
    WriteQuietly(control, LUTControl::Binarize);
    const bool present = (ReadQuietly(control) & LUTControl::Binarize) != 0;
    WriteQuietly(control, saved);
    return present;
}

} // namespace zkvora
