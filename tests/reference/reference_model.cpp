/*
 * Implements the reference model's integer reading and writing and the two reads on a Field, using
 * 64-bit arithmetic throughout and explicit reduction to the signed 32-bit range.
 */
#include "reference_model.h"

namespace quendle::reference {

namespace {

constexpr std::int64_t kTwo32 = 4294967296;
constexpr std::int64_t kTwo31 = 2147483648;

// The digit's value in base 16 (so also in base 10 for "0" to "9"), or -1.
int HexDigit(char c) {
    const std::string_view digits = "0123456789abcdef";
    const std::string_view upper = "0123456789ABCDEF";
    for (int d = 0; d < 16; ++d) {
        if (c == digits[d] || c == upper[d])
            return d;
    }
    return -1;
}

} // namespace

std::int64_t Wrap32(std::int64_t v) {
    // The remainder keeps v's sign, so a negative one is first moved into 0..2^32-1. For example,
    // -2^31-1 leaves -2147483649, and adding 2^32 gives 2147483647.
    std::int64_t m = v % kTwo32;
    if (m < 0)
        m += kTwo32;
    if (m >= kTwo31)
        m -= kTwo32;
    return m;
}

std::optional<std::int64_t> ReadInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;

    bool has_sign = false;
    bool minus = false;
    // A sign rules out every hex prefix, so "-$1F" and "+0x1" fail later at a non-digit.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        has_sign = true;
        minus = text[i] == '-';
        ++i;
    }

    int base = 10;
    if (!has_sign) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("0x") || rest.starts_with("0X")) {
            base = 16;
            i += 2;
        } else if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X")) {
            base = 16;
            i += 1;
        }
    }

    // Nothing left after the spaces, sign or prefix, as in "", "-" or "$", gives no number.
    if (i >= text.size())
        return std::nullopt;

    // Once the number is past 2^31 it is out of range whatever follows, so it
    // stops growing there and the 64-bit sum cannot overflow.
    std::int64_t number = 0;
    for (; i < text.size(); ++i) {
        const int d = HexDigit(text[i]);
        if (d < 0 || d >= base)
            return std::nullopt;
        number = number * base + d;
        // Capping at 2^31+1 keeps the value out of range on both sides once negated, while 2^31
        // itself still passes for "-2147483648".
        if (number > kTwo31)
            number = kTwo31 + 1;
    }

    if (minus)
        number = -number;
    if (number < -kTwo31 || number > kTwo31 - 1)
        return std::nullopt;
    return number;
}

std::string WriteInteger(std::int64_t v) {
    if (v == 0)
        return "0";
    std::string reversed;
    // Digits are collected lowest first, the sign is appended, and the string is reversed; for -42
    // this builds "24-" and returns "-42".
    std::int64_t rest = v < 0 ? -v : v;
    while (rest > 0) {
        reversed += static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    if (v < 0)
        reversed += '-';
    return std::string(reversed.rbegin(), reversed.rend());
}

std::int64_t Field::Value() const {
    const std::optional<std::int64_t> n = ReadInteger(text);
    return n ? *n : min_value;
}

std::int64_t Field::Limited(std::int64_t v) const {
    // The lower limit is tested first, so when max is below min, values below min give min and
    // every other value gives max.
    if (min_value == max_value)
        return v;
    if (v < min_value)
        return min_value;
    if (v > max_value)
        return max_value;
    return v;
}

} // namespace quendle::reference
