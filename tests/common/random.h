// A small seeded generator for the tests' random texts and sessions: the same
// seed gives the same sequence on every machine and every Qt version, so a
// failing seed can be played again.
#pragma once

#include <cstdint>

namespace quendle::tests {

class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed) {}
    // xorshift32: a zero seed would stay zero, so the tests seed from 1 up.
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // A number from 0 up to, not including, `n`; 0 when `n` is not positive.
    int Below(int n) { return n <= 0 ? 0 : int(Next() % std::uint32_t(n)); }

private:
    std::uint32_t state_;
};

} // namespace quendle::tests
