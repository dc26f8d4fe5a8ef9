/*
 * Holds a spin field's state as its text alone. Value() parses that text on each read and falls
 * back to the lower limit. Every numeric write passes through Bounded() into SetText(), which
 * redraws, counts and raises OnChange. The user's actions do nothing while the field is disabled.
 */
#include "spin_edit.h"

#include "int32.h"

namespace quendle {

// Unchanged text returns early: no redraw, no count and no OnChange. The view is told before the
// count and the handler.
void TSpinEdit::SetText(std::string text) {
    if (text == text_)
        return;
    text_ = std::move(text);
    Show();
    ++change_count_;
    if (OnChange)
        OnChange(this);
}

void TSpinEdit::SetMinValue(std::int32_t v) {
    min_value_ = v;
    Show();
}

void TSpinEdit::SetMaxValue(std::int32_t v) {
    max_value_ = v;
    Show();
}

void TSpinEdit::SetEnabled(bool v) {
    if (v == enabled_)
        return;
    enabled_ = v;
    Show();
}

std::int32_t TSpinEdit::Value() const {
    return ParseInt(text_).value_or(min_value_);
}

// Equal limits mean no limit: with the default 0 and 0, 7 stays 7. With limits 1 and 5, 9 gives 5
// and -4 gives 1.
std::int32_t TSpinEdit::Bounded(std::int32_t v) const {
    if (min_value_ == max_value_)
        return v;
    if (v < min_value_)
        return min_value_;
    if (v > max_value_)
        return max_value_;
    return v;
}

void TSpinEdit::SetValue(std::int32_t v) {
    SetText(FormatInt(Bounded(v)));
}

void TSpinEdit::UserSetText(std::string text) {
    if (enabled_ && editor_enabled_)
        SetText(std::move(text));
}

void TSpinEdit::StepUp() {
    if (enabled_)
        SetValue(WrapAdd(Value(), increment_));
}

void TSpinEdit::StepDown() {
    if (enabled_)
        SetValue(WrapSub(Value(), increment_));
}

bool TSpinEdit::WouldSnap() const {
    const std::int32_t v = Value();
    return Bounded(v) != v;
}

// With limits 1 and 5, the text "12a" reads 1, which is bounded already, so it stays shown.
void TSpinEdit::Leave() {
    if (enabled_ && WouldSnap())
        SetValue(Value());
}

void TSpinEdit::Show() const {
    if (OnShow)
        OnShow();
}

} // namespace quendle
