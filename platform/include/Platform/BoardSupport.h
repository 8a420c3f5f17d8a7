// The smart camera's board-support package. Functions that return `int32_t` give 0 on success.
#pragma once

#include <cstdint>

inline constexpr uint16_t kSmartCameraPciDeviceId = 0x7A40;
inline constexpr uint16_t kMakerPciVendorId = 0x1F5A;

/// Copies bytes as they are stored: words are big-endian.
int32_t sysEEPROMRead(void* buffer, uint32_t length, uint32_t offset) noexcept;
int32_t sysBootROMRead(void* buffer, uint32_t length, uint32_t offset) noexcept;

/// `*length` is the buffer's size on entry and the name's, with its terminator, on return. A null buffer
/// only asks for the length.
int32_t sysGetProductName(char* buffer, uint32_t* length) noexcept;
uint32_t sysGetProductNumber() noexcept;

int32_t sysLEDSetState(uint32_t led, uint32_t state) noexcept;
int32_t sysLEDGetState(uint32_t led, uint32_t* state) noexcept;
/// Flashes the LED that shows acquired images. Safe in interrupt context.
void sysLEDBlinkTrigger() noexcept;

/// In degrees Celsius.
double sysTempRead() noexcept;
