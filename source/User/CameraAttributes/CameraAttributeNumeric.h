#pragma once

#include "User/CameraAttributes/CameraActionList.h"

namespace zkvora {

/// An integer setting of the camera with limits, a step and a linear transform for display; it is also the
/// list of the actions that apply it. A `CameraAttributeList` owns it, and the board's access lock guards its
/// values.
class CameraAttributeNumeric : public CameraActionList {
public:
    /// Raw values, which the parser and the configuration interface set without any check.
    struct Values {
        int32_t current = 0;
        int32_t defaultValue = 0;
        int32_t minimum = 0;
        int32_t maximum = 0;
        uint32_t increment = 0; ///< 0 allows every value.
        uint32_t precision = 0; ///< Decimals of the displayed value.
    };

    CameraAttributeNumeric(VORAAcqUnit* unit, std::string_view name, Status& status);
    CameraAttributeNumeric(VORAAcqUnit* unit, const CameraAttributeNumeric& other, Status& status);
    std::unique_ptr<CameraActionList> Clone(VORAAcqUnit* unit, Status& status) const override;

    int32_t GetCurrent() const { return values.current; }
    double GetFormattedCurrent() const { return FormatValue(values.current); }
    double FormatValue(int32_t raw) const;
    /// The nearest raw value, saturated to 32 bits.
    int32_t UnformatValue(double displayed) const;
    bool IsValidValue(int32_t raw) const;
    /// Rounds to the precision and takes the value when it is valid; otherwise nothing changes.
    bool SetFormattedValue(Status& status, double displayed);

    /// Whichever of offset and multiplier is set first is also applied first.
    void SetOffset(double offset);
    void SetMultiplier(double multiplier);
    double GetOffset() const { return display_.offset; }
    double GetMultiplier() const { return display_.multiplier; }
    bool GetOffsetFirst() const { return display_.offsetFirst; }
    void SetOffsetFirst(bool offsetFirst) { display_.offsetFirst = offsetFirst; }
    const std::string& GetUnits() const { return display_.units; }
    void SetUnits(std::string_view units, Status& status);

    /// Writes the whole attribute block; the footer is empty.
    void PrintHeader(CameraFileWriter& out) const override;
    void PrintFooter(CameraFileWriter&) const override {}

    Values values;

private:
    struct Display {
        double multiplier = 0.0;
        double offset = 0.0;
        bool offsetFirst = false;
        bool orderFixed = false;
        std::string units;
    };

    void FixOrder(bool offsetFirst);
    double NearestRawValue(double displayed) const;
    void PrintDisplay(CameraFileWriter& out) const;

    Display display_;
};

} // namespace zkvora
