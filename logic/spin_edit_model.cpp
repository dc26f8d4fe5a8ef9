/*
 * Models a spin field whose only stored value is its text. Numbers are parsed out of the text on
 * reading and formatted back into it on writing, always through Bounded(). SetText() is the single
 * place that raises OnChange, and it does so only on a real change. User entry points are gated by
 * the enabled flag, and typing also by the editor flag.
 */
#include "logic/spin_edit_model.h"

#include "logic/int32.h"

namespace quendle {

// Returning on equal text means a handler that writes back the same text ends the nesting. The
// count rises even with no handler attached.
void TSpinEditModel::SetText(std::string text) {
    if (text == text_)
        return;
    text_ = std::move(text);
    Show();
    ++change_count_;
    if (OnChange)
        OnChange(this);
}

void TSpinEditModel::SetMinValue(std::int32_t v) {
    min_value_ = v;
    Show();
}

void TSpinEditModel::SetMaxValue(std::int32_t v) {
    max_value_ = v;
    Show();
}

void TSpinEditModel::SetEnabled(bool v) {
    if (v == enabled_)
        return;
    enabled_ = v;
    Show();
}

// No limit is applied here, so with limits 1 and 5 the text "9" reads 9.
std::int32_t TSpinEditModel::Value() const {
    return ParseInt(text_).value_or(min_value_);
}

// The lower limit is tested first. With limits 5 and 1, the value 3 gives 5.
std::int32_t TSpinEditModel::Bounded(std::int32_t v) const {
    if (min_value_ == max_value_)
        return v;
    if (v < min_value_)
        return min_value_;
    if (v > max_value_)
        return max_value_;
    return v;
}

void TSpinEditModel::SetValue(std::int32_t v) {
    SetText(FormatInt(Bounded(v)));
}

void TSpinEditModel::UserSetText(std::string text) {
    if (enabled_ && editor_enabled_)
        SetText(std::move(text));
}

// The stepped value is bounded on writing. From "5" with limits 1 and 5 and a step of 1, it writes
// "5" again, so nothing is raised.
void TSpinEditModel::StepUp() {
    if (enabled_)
        SetValue(WrapAdd(Value(), increment_));
}

void TSpinEditModel::StepDown() {
    if (enabled_)
        SetValue(WrapSub(Value(), increment_));
}

bool TSpinEditModel::WouldSnap() const {
    const std::int32_t v = Value();
    return Bounded(v) != v;
}

// Snaps only when the bounded value differs from the read one; under equal limits it never snaps.
void TSpinEditModel::Leave() {
    if (enabled_ && WouldSnap())
        SetValue(Value());
}

void TSpinEditModel::Show() const {
    if (OnShow)
        OnShow();
}

} // namespace quendle
