// A fuzz input read as a stream of choices, shared by every target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quendle::fuzz {

// The input, consumed from the front; reads past the end give zeros and
// empty strings, so every input decodes to some session.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return size_ == 0; }

    std::uint8_t Byte() {
        if (size_ == 0)
            return 0;
        --size_;
        return *data_++;
    }

    // A little-endian number of `bytes` bytes.
    std::uint32_t Number(int bytes) {
        std::uint32_t n = 0;
        for (int i = 0; i < bytes; ++i)
            n |= std::uint32_t{Byte()} << (8 * i);
        return n;
    }

    bool Bit() { return (Byte() & 1) != 0; }

    // Up to `n` raw bytes.
    std::string Bytes(std::size_t n) {
        if (n > size_)
            n = size_;
        std::string s(reinterpret_cast<const char*>(data_), n);
        data_ += n;
        size_ -= n;
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

} // namespace quendle::fuzz
