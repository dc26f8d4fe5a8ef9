/*
 * Keeps a start field and a count field consistent with a text of length len, then turns them into
 * a piece of that text. edt1Change caps the start at len and the count at what remains from the
 * start, and spe1Change redoes that second cap whenever the start changes. btnGoClick hands both
 * values to Substring, which clamps them again.
 */
#include "logic/selection.h"

#include <algorithm>

#include "logic/int32.h"

namespace quendle::rules {

namespace {

// The characters from `start` to the end: len - start + 1, wrapped.
std::int32_t Remaining(std::int32_t len, std::int32_t start) {
    // For len 5, start 2 gives 4, and start 0 gives 6.
    return WrapAdd(WrapSub(len, start), 1);
}

void LowerTo(TSpinEditModel& field, std::int32_t max) {
    field.SetMaxValue(max);
    if (field.Value() > field.MaxValue())
        field.SetValue(field.MaxValue());
}

} // namespace

void edt1Change(std::int32_t len, TSpinEditModel& spe1, TSpinEditModel& spe2) {
    LowerTo(spe1, len); // may run spe1Change nested
    LowerTo(spe2, Remaining(len, spe1.Value()));
    spe1.SetEnabled(len > 1);
    spe2.SetEnabled(len > 0);
}

void spe1Change(std::int32_t len, const TSpinEditModel& spe1, TSpinEditModel& spe2) {
    LowerTo(spe2, Remaining(len, spe1.Value()));
}

TPiece btnGoClick(std::int32_t len, const TSpinEditModel& spe1, const TSpinEditModel& spe2) {
    return Substring(len, spe1.Value(), spe2.Value());
}

TPiece Substring(std::int32_t len, std::int32_t start, std::int32_t count) {
    if (len <= 0)
        return {};
    // A start of 0 or below counts as 1, so the offset is 0; any other start becomes a 0-based
    // offset, so start 3 gives offset 2.
    const std::int32_t offset = start <= 0 ? 0 : start - 1;
    if (offset >= len || count < 0)
        return {};
    return {offset, std::min(count, len - offset)};
}

} // namespace quendle::rules
