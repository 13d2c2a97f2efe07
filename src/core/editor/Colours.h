// The program's colours as it writes them: &H00BBGGRR& values and system colours &H800000nn&.
#pragma once

#include <cstdint>

namespace vorane {

using Colour = std::uint32_t;

namespace colours {
inline constexpr Colour Black = 0x00000000;
inline constexpr Colour SelectedColour = 12632256; // &H00C0C0C0&
inline constexpr Colour White = 0x00FFFFFF;
inline constexpr Colour WindowBackground = 0x80000005; // system colour
inline constexpr Colour WindowText = 0x80000008;
inline constexpr Colour ButtonText = 0x80000012;
inline constexpr Colour Grey = 0x00C0C0C0;
inline constexpr Colour Yellow = 0x0000FFFF;
inline constexpr Colour Blue = 0x00FF0000;
inline constexpr Colour Magenta = 0x00FF00FF;
inline constexpr Colour DarkRed = 0x00000080;
} // namespace colours

} // namespace vorane
