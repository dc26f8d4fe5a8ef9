// The core's integer conversion against the reference conversion on any
// bytes, and the decimal writing of every number read back.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "logic/int32.h"
#include "reference_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> core = quendle::ParseInt(text);
    // The reference reads into 64 bits, so any text it accepts beyond the 32-bit range while the
    // core refuses it counts as a difference.
    const std::optional<std::int64_t> reference = quendle::reference::ReadInteger(text);

    if (core.has_value() != reference.has_value() || (core && *core != *reference)) {
        std::fprintf(stderr, "conversion differs: core %s, reference %s\n",
                     core ? std::to_string(*core).c_str() : "no number",
                     reference ? std::to_string(*reference).c_str() : "no number");
        __builtin_trap();
    }
    if (core) {
        const std::string written = quendle::FormatInt(*core);
        // Dereferencing the reference is sound here because the check above made both results
        // present and equal. INT32_MIN must also read back, since only a negative magnitude may
        // reach 2^31.
        if (written != quendle::reference::WriteInteger(*reference) || quendle::ParseInt(written) != core) {
            std::fprintf(stderr, "writing %d differs: core \"%s\"\n", *core, written.c_str());
            __builtin_trap();
        }
    }
    return 0;
}
