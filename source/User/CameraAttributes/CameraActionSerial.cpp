/*
 * Runs one serial exchange with the camera as a step of configuring the board. ConfigureBoard
 * decides whether to talk at all; Exchange then prepares the bytes, writes them, has CheckResponse
 * compare the answer and waits. Each text is kept twice: Print uses the form as entered, the
 * exchange uses the decoded bytes.
 */
#include "User/CameraAttributes/CameraActionSerial.h"

#include "Platform/Thread.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/CameraAttributes/CameraAttributeNumeric.h"
#include "User/CameraAttributes/SerialDirective.h"
#include "User/CameraAttributes/SerialText.h"
#include "User/CameraAttributes/TicketContainers.h"
#include "User/CameraFile/CameraFileWriter.h"

namespace zkvora {
namespace {

// The exchange is part of a change of state, in which no other thread may use the board.
constexpr bool kSuspendAccess = false;

// Written as signed, so 0xFFFFFFFF becomes "-1".
void PrintOption(CameraFileWriter& out, const char* keyword, const ActionOption<uint32_t>& option)
{
    if (option.isSet)
        out.Statement(keyword, std::to_string(static_cast<int32_t>(option.value)));
}

// Works on a status of its own, so that a failure to build or store the trace cannot replace the
// mismatch error the caller reports.
void ReportMismatch(VORAAcqUnit& unit, std::string_view command, std::string_view expected,
                    std::string_view actual)
{
    Status dropped = 0;
    CatchOutOfMemory(dropped, [&] {
        const std::string trace = "Command Sent: " + SerialText::Encode(command) +
                                  "\nExpected Response: " + SerialText::Encode(expected) +
                                  "\nActual Response: " + SerialText::Encode(actual);
        unit.SetSerialText(trace.c_str(), dropped);
    });
}

} // namespace

CameraActionSerial::CameraActionSerial(VORAAcqUnit* unit) : CameraAction(unit) {}

CameraActionSerial::CameraActionSerial(VORAAcqUnit* unit, const CameraActionSerial& other)
    : CameraAction(unit), timeout(other.timeout), delay(other.delay), checksumMode(other.checksumMode),
      command_(other.command_), response_(other.response_)
{}

std::unique_ptr<CameraAction> CameraActionSerial::Clone(VORAAcqUnit* unit, Status& status) const
{
    return Tickets::Make<CameraActionSerial>(status, unit, *this);
}

// The new value is built completely before it is assigned, so running out of memory keeps the old
// text. An empty text still counts as set and is printed.
void CameraActionSerial::Text::Set(std::string_view text, Status& status)
{
    CatchOutOfMemory(status, [&] { *this = {std::string(text), SerialText::Decode(text), true}; });
}

void CameraActionSerial::SetCommand(std::string_view text, Status& status)
{
    command_.Set(text, status);
}

void CameraActionSerial::SetResponse(std::string_view text, Status& status)
{
    response_.Set(text, status);
}

void CameraActionSerial::Print(CameraFileWriter& out) const
{
    out.Open("Action (Serial)");
    if (command_.isSet)
        out.Statement("Command", SerialText::ForCameraFile(command_.entered));
    if (response_.isSet)
        out.Statement("Response", SerialText::ForCameraFile(response_.entered));
    PrintOption(out, "Timeout", timeout);
    PrintOption(out, "Delay", delay);
    PrintOption(out, "Checksum", checksumMode);
    out.Close();
}

// Reads the owner's current value at each call, so the same action can send different bytes after
// the attribute changes.
std::string CameraActionSerial::ExpandDirective(const std::string& bytes) const
{
    const CameraAttributeNumeric* owner = GetNumericOwner();
    return owner ? ExpandSerialDirective(bytes, owner->GetCurrent()) : bytes;
}

// Not the textbook CRC-16 of this polynomial: cameras expect the shift to come before the comparison.
void CameraActionSerial::AppendChecksum(std::string& command)
{
    constexpr uint32_t kPolynomial = 0xA001;
    uint32_t check = 0;
    // Traced for the single byte 0x01: bit 0 makes the check 0xA001, the seven remaining shifts
    // bring it to 0x0140, and the bytes 0x01 and 0x40 are appended.
    for (const char byte : command) {
        for (uint32_t bit = 0; bit < 8; ++bit) {
            check >>= 1;
            if (((check ^ (uint32_t{static_cast<uint8_t>(byte)} >> bit)) & 1) != 0)
                check ^= kPolynomial;
        }
    }
    // High byte first. An empty command gets two zero bytes.
    command += {static_cast<char>(check >> 8), static_cast<char>(check)};
}

void CameraActionSerial::ConfigureBoard(Status& status)
{
    if (IsError(status))
        return;
    const auto disabled = GetUnit()->GetAttributeValue<Bool32>(KRO_ATTR_SERIAL_DISABLED, status);
    // A failed read of the attribute also prevents the exchange. Exchange builds strings, so
    // memory exhaustion is turned into a status here.
    if (!disabled && !IsError(status))
        CatchOutOfMemory(status, [&] { Exchange(status); });
}

void CameraActionSerial::Exchange(Status& status)
{
    std::string command = ExpandDirective(command_.bytes);
    const std::string expected = ExpandDirective(response_.bytes);
    // Comes after the expansion, so that the checksum covers the bytes really sent. The expected
    // response gets none.
    if (checksumMode.value == kChecksum16)
        AppendChecksum(command);

    auto count = static_cast<uint32_t>(command.size());
    GetUnit()->SerialFlush(kSuspendAccess, status);
    GetUnit()->SerialWrite(reinterpret_cast<const uint8_t*>(command.data()), count, timeout.value,
                           kSuspendAccess, status);
    // After a failed flush or write there is neither a read nor a delay.
    if (IsError(status))
        return;
    // An empty expected response means that nothing is read.
    if (!expected.empty())
        CheckResponse(command, expected, status);
    // The camera has the command, so it gets its time even when the answer was wrong.
    if (delay.value != 0)
        tThreadUtility::sleep(delay.value);
}

void CameraActionSerial::CheckResponse(const std::string& command, const std::string& expected,
                                       Status& status)
{
    VORAAcqUnit& unit = *GetUnit();
    const bool useTerminator = !unit.GetAttributeValue<String>(KRO_ATTR_SERIAL_TERM_STRING, status).empty();
    std::string actual(expected.size(), '\0');
    auto count = static_cast<uint32_t>(actual.size());
    unit.SerialRead(reinterpret_cast<uint8_t*>(actual.data()), count, timeout.value, useTerminator,
                    kSuspendAccess, status);
    if (IsError(status))
        return;
    // The buffer was sized for the expected answer; cutting it to the bytes received makes a short
    // answer differ. If 3 bytes are expected and 2 arrive, the comparison fails on length.
    actual.resize(count);
    if (actual == expected)
        return;
    ReportMismatch(unit, command, expected, actual);
    SetError(status, KRO_ERR_NO_SERIAL_CONNECTION);
}

} // namespace zkvora
