/*
 * Drives a THeadlessForm and a reference Model through the same actions and reports where they
 * disagree. Apply sends each Action first to the core and then to the model. For SetText and Go it
 * calls the whole form; for every other kind it calls the spin edit that CoreField picks.
 * Differences reads both sides afterwards and builds one line per mismatched property, quoting
 * texts through Quoted and printing numbers and flags with std::to_string. Describe turns actions
 * back into scenario lines, with Escaped keeping every byte printable.
 */
#include "side_by_side.h"

#include <cstdio>

namespace quendle::reference {

namespace {

// Copies at most `limit` bytes and writes each control byte, each byte from 0x7f up and the
// backslash itself as \xNN in uppercase hex, so every backslash in the output starts an escape;
// for example a, tab, b becomes a\x09b.
std::string Escaped(const std::string& text, std::size_t limit) {
    std::string out;
    const std::size_t shown = text.size() > limit ? limit : text.size();
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c >= 0x7f || c == '\\') {
            // Four characters and the terminator fit in eight bytes.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    // A cut text is marked with its full length: a 250-byte text at limit 200 ends in "... (250
    // bytes)".
    if (shown < text.size())
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

// Any value other than Start is named "count".
const char* Name(Which w) {
    return w == Which::Start ? "start" : "count";
}

// Start maps to spe1 and every other Which to spe2; the const overload below repeats the mapping
// for Differences.
TSpinEditModel& CoreField(THeadlessForm& form, Which w) {
    return w == Which::Start ? form.spe1 : form.spe2;
}

const TSpinEditModel& CoreField(const THeadlessForm& form, Which w) {
    return w == Which::Start ? form.spe1 : form.spe2;
}

// Escapes and caps the text at 200 bytes before quoting, so a long or binary text still gives a
// bounded one-line report.
std::string Quoted(const std::string& s) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about
    // a literal added in front of a temporary string.
    const std::string escaped = Escaped(s, 200);
    std::string quoted;
    quoted.reserve(escaped.size() + 2);
    quoted.append(1, '"').append(escaped).append(1, '"');
    return quoted;
}

// Adds a line only when the values differ. A and B may be different types as long as != and
// std::to_string accept them; a bool prints as 1 or 0.
template <class A, class B> void Compare(std::string& out, const std::string& what, const A& core, const B& model) {
    if (core != model)
        out += what + ": core " + std::to_string(core) + ", reference " + std::to_string(model) + "\n";
}

void CompareText(std::string& out, const std::string& what, const std::string& core, const std::string& model) {
    if (core != model)
        out += what + ": core " + Quoted(core) + ", reference " + Quoted(model) + "\n";
}

} // namespace

// SetText ignores the field, and an empty text gives the bare keyword "text". Type always writes
// "start.text " or "count.text " followed by the text, even when that text is empty.
std::string Describe(const Action& action, std::size_t limit) {
    const std::string field = Name(action.field);
    switch (action.kind) {
    case Action::Kind::SetText:
        return action.text.empty() ? "text" : "text " + Escaped(action.text, limit);
    case Action::Kind::Type:
        return field + ".text " + Escaped(action.text, limit);
    case Action::Kind::StepUp:
        return field + ".up";
    case Action::Kind::StepDown:
        return field + ".down";
    case Action::Kind::Leave:
        return field + ".leave";
    case Action::Kind::Go:
        return "go";
    }
    // Reached only for a Kind value outside the listed enumerators.
    return "?";
}

std::string Describe(const std::vector<Action>& actions, std::size_t limit) {
    std::string out;
    for (const Action& a : actions)
        out += Describe(a, limit) + "\n";
    return out;
}

// The field is looked up before the switch even though SetText and Go do not use it. Type goes
// through UserSetText, the core's path for a user's edit, to match the model's Type.
void SideBySide::Apply(const Action& action) {
    TSpinEditModel& f = CoreField(core, action.field);
    switch (action.kind) {
    case Action::Kind::SetText:
        core.SetText(action.text);
        model.SetText(action.text);
        break;
    case Action::Kind::Type:
        f.UserSetText(action.text);
        model.Type(action.field, action.text);
        break;
    case Action::Kind::StepUp:
        f.StepUp();
        model.StepUp(action.field);
        break;
    case Action::Kind::StepDown:
        f.StepDown();
        model.StepDown(action.field);
        break;
    case Action::Kind::Leave:
        f.Leave();
        model.Leave(action.field);
        break;
    case Action::Kind::Go:
        // The click handler is called directly with a null sender; the model's Go stands for the
        // same press.
        core.btnGoClick(nullptr);
        model.Go();
        break;
    }
}

// Compares the edit box text and the caption first, then each field in turn. Core values are
// widened to std::int64_t before they are set against the model's fields.
std::string SideBySide::Differences() const {
    std::string out;
    CompareText(out, "edit box text", core.Text(), model.text());
    CompareText(out, "caption", core.Caption(), model.caption());
    for (const Which w : {Which::Start, Which::Count}) {
        const TSpinEditModel& c = CoreField(core, w);
        const Field& m = model.field(w);
        const std::string name = Name(w);
        CompareText(out, name + " text", c.Text(), m.text);
        Compare(out, name + " value", std::int64_t{c.Value()}, m.Value());
        Compare(out, name + " MinValue", std::int64_t{c.MinValue()}, m.min_value);
        Compare(out, name + " MaxValue", std::int64_t{c.MaxValue()}, m.max_value);
        Compare(out, name + " Increment", std::int64_t{c.Increment()}, m.increment);
        Compare(out, name + " Enabled", c.Enabled(), m.enabled);
        Compare(out, name + " EditorEnabled", c.EditorEnabled(), m.editor_enabled);
        Compare(out, name + " changes", c.ChangeCount(), m.changes);
    }
    return out;
}

} // namespace quendle::reference
