#pragma once

#include "User/CameraAttributes/CameraAction.h"

#include <string>
#include <string_view>

namespace zkvora {

/// Sends one command to the camera when the unit configures the board, checks the answer and waits a delay.
/// Under a numeric camera attribute, a directive in the texts stands for the attribute's value. It has no
/// lock of its own and keeps the board's for the whole exchange.
class CameraActionSerial : public CameraAction {
public:
    static constexpr uint32_t kDefaultTimeoutMs = 2000;
    /// The one checksum mode that appends anything.
    static constexpr uint32_t kChecksum16 = 1;

    explicit CameraActionSerial(VORAAcqUnit* unit);
    CameraActionSerial(VORAAcqUnit* unit, const CameraActionSerial& other);

    CameraActionType GetType() const override { return CameraActionType::Serial; }
    std::unique_ptr<CameraAction> Clone(VORAAcqUnit* unit, Status& status) const override;
    void Print(CameraFileWriter& out) const override;
    void ConfigureBoard(Status& status) override;

    /// The texts are in the escaped form of `SerialText.h`, exactly as they were entered.
    const std::string& GetCommand() const { return command_.entered; }
    const std::string& GetResponse() const { return response_.entered; }
    void SetCommand(std::string_view text, Status& status);
    void SetResponse(std::string_view text, Status& status);

    /// The bytes with their directive replaced by the owner's raw value; unchanged without a numeric owner.
    std::string ExpandDirective(const std::string& bytes) const;
    static void AppendChecksum(std::string& command);

    /// The values always apply; the flags only decide what is written into a camera file.
    ActionOption<uint32_t> timeout{kDefaultTimeoutMs};
    ActionOption<uint32_t> delay;
    ActionOption<uint32_t> checksumMode;

private:
    struct Text {
        std::string entered;
        std::string bytes;
        bool isSet = false;

        void Set(std::string_view text, Status& status);
    };

    void Exchange(Status& status);
    void CheckResponse(const std::string& command, const std::string& expected, Status& status);

    Text command_;
    Text response_;
};

} // namespace zkvora
