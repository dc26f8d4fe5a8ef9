// The headless form, wired as the window wires its controls.
#include "headless/headless_form.h"

#include <limits>

namespace quendle {

THeadlessForm::THeadlessForm() {
    // The stored description, property by property in its order; the handler
    // comes last so that nothing runs while the form is built.
    spe2.SetEnabled(false);
    spe2.SetMaxValue(1);
    spe2.SetMinValue(0);
    spe2.SetValue(1);

    spe1.SetEnabled(false);
    spe1.SetMaxValue(1);
    spe1.SetMinValue(1);
    spe1.SetValue(1);
    spe1.OnChange = [this](TSpinEditModel* sender) { spe1Change(sender); };

    // Count the user's session only, not the writes that built the form.
    spe1.ResetChangeCount();
    spe2.ResetChangeCount();
}

void THeadlessForm::SetText(std::string text) {
    if (text == text_)
        return;
    text_ = std::move(text);
    edt1Change(this);
}

std::int32_t THeadlessForm::Length() const {
    // A text past 2^31 - 1 characters cannot be measured in the rules' integers;
    // count what they can address.
    constexpr auto max = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(std::min(text_.size(), max));
}

void THeadlessForm::edt1Change(void*) {
    rules::edt1Change(Length(), spe1, spe2);
}

void THeadlessForm::spe1Change(void*) {
    rules::spe1Change(Length(), spe1, spe2);
}

void THeadlessForm::btnGoClick(void*) {
    const TPiece piece = rules::btnGoClick(Length(), spe1, spe2);
    std::string result = text_.substr(static_cast<std::size_t>(piece.offset), static_cast<std::size_t>(piece.count));
    if (result != caption_)
        caption_ = std::move(result);
}

} // namespace quendle
