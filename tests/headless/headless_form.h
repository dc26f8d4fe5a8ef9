// The window's value-carrying controls without the window, for tests: built
// on logic/ alone, on the tests' side, so the program links none of it.
#pragma once

#include <string>

#include "logic/selection.h"
#include "logic/spin_edit_model.h"

namespace quendle {

// The window's four value-carrying controls without the window: the edit box's
// text (one byte per character), the start and count fields, and the result
// panel's caption, wired as the window wires them and starting in the window's
// stored state. Tests drive it with calls that stand for the user's actions.
class THeadlessForm {
public:
    THeadlessForm();
    THeadlessForm(const THeadlessForm&) = delete;
    THeadlessForm& operator=(const THeadlessForm&) = delete;

    TSpinEditModel spe1; // start
    TSpinEditModel spe2; // count

    const std::string& Text() const { return text_; }
    // The user edits the text; edt1Change runs when it changed.
    void SetText(std::string text);
    const std::string& Caption() const { return caption_; }

    void edt1Change(void* Sender);
    void spe1Change(void* Sender);
    void btnGoClick(void* Sender);

private:
    std::int32_t Length() const;

    std::string text_;
    std::string caption_;
};

} // namespace quendle
