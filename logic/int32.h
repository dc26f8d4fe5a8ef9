#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendle {

// The arithmetic of the selection rules is 32-bit two's complement that wraps
// on overflow. Signed overflow is undefined in C++, so every sum goes through
// unsigned arithmetic, whose conversion back to int32_t is modular in C++20.
constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// The standard integer conversion a spin field reads its text with: leading
// spaces, an optional sign, then decimal digits; an unsigned number introduced
// by "$", "x", "X", "0x" or "0X" is hexadecimal. Anything else, including
// trailing blanks and numbers outside the 32-bit signed range, fails.
std::optional<std::int32_t> ParseInt(std::string_view text);

// Decimal, a leading "-" for negatives, no "+" and no leading zeros.
std::string FormatInt(std::int32_t value);

} // namespace quendle
