#pragma once

#include <cstdint>

#include "logic/spin_edit_model.h"

namespace quendle {

// A run of characters inside a text: `count` characters from the 0-based
// `offset`. How a character is measured is the caller's business; the rules
// only ever see lengths and hand back pieces to cut.
struct TPiece {
    std::int32_t offset = 0;
    std::int32_t count = 0;
    friend bool operator==(const TPiece&, const TPiece&) = default;
};

namespace rules {

// The text changed and is now `len` characters long: bound the start by the
// length, the count by what remains from the start, and enable the fields.
// Writing spe1 may raise its change notification and run spe1Change nested,
// before the count is bounded.
void edt1Change(std::int32_t len, TSpinEditModel& spe1, TSpinEditModel& spe2);

// The start changed: bound the count by the characters from the start to the
// end of a text `len` characters long.
void spe1Change(std::int32_t len, const TSpinEditModel& spe1, TSpinEditModel& spe2);

// "Go": the piece the two fields choose, read without their limits.
TPiece btnGoClick(std::int32_t len, const TSpinEditModel& spe1, const TSpinEditModel& spe2);

// `count` characters of a text `len` characters long from the 1-based
// `start`; a start of 0 or less counts as 1, and an impossible choice (start
// past the end, negative count, empty text) is the empty piece.
TPiece Substring(std::int32_t len, std::int32_t start, std::int32_t count);

} // namespace rules
} // namespace quendle
