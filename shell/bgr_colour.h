// Colour values as the program keeps them: 32-bit 0x00BBGGRR, red in the lowest byte, the top byte 0.
#pragma once

#include <cstdint>

namespace corvelle::shell {

// The colour value of red, green and blue (each 0 to 255).
[[nodiscard]] constexpr std::uint32_t packBgr(std::uint8_t red, std::uint8_t green,
                                              std::uint8_t blue) noexcept
{
    return std::uint32_t{red} | std::uint32_t{green} << 8U | std::uint32_t{blue} << 16U;
}

// The channels of a colour value; the top byte is ignored.
[[nodiscard]] constexpr std::uint8_t redOf(std::uint32_t bgr) noexcept
{
    return static_cast<std::uint8_t>(bgr & 0xFFU);
}

[[nodiscard]] constexpr std::uint8_t greenOf(std::uint32_t bgr) noexcept
{
    return static_cast<std::uint8_t>(bgr >> 8U & 0xFFU);
}

[[nodiscard]] constexpr std::uint8_t blueOf(std::uint32_t bgr) noexcept
{
    return static_cast<std::uint8_t>(bgr >> 16U & 0xFFU);
}

// The first theme's button text, 0x2A69FF, is red 255, green 105, blue 42.
static_assert(packBgr(255, 105, 42) == 0x2A69FF);
static_assert(redOf(0x2A69FF) == 255 && greenOf(0x2A69FF) == 105 && blueOf(0x2A69FF) == 42);

}  // namespace corvelle::shell
