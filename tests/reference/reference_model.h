#pragma once

// A second, deliberately plain model of the selection logic, written again
// from the rules themselves and sharing nothing with logic/. It is an oracle:
// tests and fuzz targets run it next to the core on the same actions, and any
// difference between the two is a fault in one of them.
//
// Plain on purpose: every number is a 64-bit integer that holds a 32-bit
// value, and a sum that may leave the 32-bit range is wrapped explicitly with
// Wrap32, so no step can overflow in C++ terms.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quendle::reference {

// v reduced to the 32-bit two's-complement range, as a 32-bit sum would wrap.
std::int64_t Wrap32(std::int64_t v);

// The field's integer conversion: leading spaces, an optional "+" or "-", then
// decimal digits; a number without a sign may instead be introduced by "$",
// "x", "X", "0x" or "0X" and is then hexadecimal. Nothing at all, anything
// else after it, or a number outside the 32-bit signed range: no number.
std::optional<std::int64_t> ReadInteger(std::string_view text);

// v in decimal: "-" for negatives, no "+", no leading zeros.
std::string WriteInteger(std::int64_t v);

// One spin field. The text is all it stores of its value.
struct Field {
    std::string text;
    std::int64_t min_value = 0;
    std::int64_t max_value = 0;
    std::int64_t increment = 1;
    bool enabled = true;
    bool editor_enabled = true;
    // Every change of the text counts, whatever caused it.
    long changes = 0;

    // The text as a number, or the lower limit when it is no number. The
    // limits are not applied.
    std::int64_t Value() const;
    // What writing v stores: v itself when the limits are equal, otherwise the
    // lower limit below it and the upper limit above it, tested in that order.
    std::int64_t Limited(std::int64_t v) const;
};

enum class Which { Start, Count };

// The default measure: one byte is one character.
struct Bytes {
    std::int64_t Length(const std::string& text) const { return static_cast<std::int64_t>(text.size()); }
    std::string Cut(const std::string& text, std::int64_t offset, std::int64_t count) const {
        return text.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
    }
};

// The four controls and the three rules. `Text` is the edit box's and the
// panel's string type; `Measure` says how long a text is in characters
// (Length) and gives `count` characters from the 0-based `offset` (Cut), so a
// caller that counts user-perceived characters supplies its own. The text is
// measured once per change of the edit box.
template <class Text = std::string, class Measure = Bytes> class Model {
public:
    explicit Model(Measure measure = Measure()) : measure_(std::move(measure)) {
        // The window's stored state; nothing has run yet.
        start.text = "1";
        start.min_value = 1;
        start.max_value = 1;
        start.enabled = false;
        count.text = "1";
        count.min_value = 0;
        count.max_value = 1;
        count.enabled = false;
    }

    Field start;
    Field count;

    const Text& text() const { return text_; }
    const Text& caption() const { return caption_; }
    // The text's length as the rules see it.
    std::int64_t length() const { return length_; }

    Field& field(Which w) { return w == Which::Start ? start : count; }
    const Field& field(Which w) const { return w == Which::Start ? start : count; }

    // The user's actions.

    // The edit box now holds `t`; its change rule runs when it differs.
    void SetText(Text t) {
        if (t == text_)
            return;
        text_ = std::move(t);
        const std::int64_t n = measure_.Length(text_);
        // A text beyond the largest 32-bit count is counted as that count.
        length_ = n > 2147483647 ? 2147483647 : n;
        TextChanged();
    }

    // The user types or pastes over a field so that it shows `t`.
    void Type(Which w, std::string t) {
        const Field& f = field(w);
        if (!f.enabled || !f.editor_enabled)
            return;
        WriteText(w, std::move(t));
    }

    void StepUp(Which w) {
        Field& f = field(w);
        if (f.enabled)
            WriteValue(w, Wrap32(f.Value() + f.increment));
    }

    void StepDown(Which w) {
        Field& f = field(w);
        if (f.enabled)
            WriteValue(w, Wrap32(f.Value() - f.increment));
    }

    // The focus leaves the field: the value read is written back when the
    // write would store a different number.
    void Leave(Which w) {
        const Field& f = field(w);
        if (!f.enabled)
            return;
        const std::int64_t v = f.Value();
        if (f.Limited(v) != v)
            WriteValue(w, v);
    }

    // "Go".
    void Go() {
        const std::int64_t len = length_;
        const std::int64_t s = start.Value();
        const std::int64_t c = count.Value();
        Text result;
        if (len > 0) {
            const std::int64_t i = s <= 0 ? 0 : s - 1;
            if (i < len && c >= 0) {
                std::int64_t n = len - i;
                if (c < n)
                    n = c;
                result = measure_.Cut(text_, i, n);
            }
        }
        caption_ = std::move(result);
    }

private:
    void WriteText(Which w, std::string t) {
        Field& f = field(w);
        if (f.text == t)
            return;
        f.text = std::move(t);
        ++f.changes;
        // Only the start field has a handler; it runs before the write returns.
        if (w == Which::Start)
            StartChanged();
    }

    void WriteValue(Which w, std::int64_t v) { WriteText(w, WriteInteger(field(w).Limited(v))); }

    // edt1Change
    void TextChanged() {
        const std::int64_t len = length_;
        start.max_value = len;
        if (start.Value() > start.max_value)
            WriteValue(Which::Start, start.max_value); // may run StartChanged nested
        count.max_value = Wrap32(len - start.Value() + 1);
        if (count.Value() > count.max_value)
            WriteValue(Which::Count, count.max_value);
        start.enabled = len > 1;
        count.enabled = len > 0;
    }

    // spe1Change
    void StartChanged() {
        count.max_value = Wrap32(length_ - start.Value() + 1);
        if (count.Value() > count.max_value)
            WriteValue(Which::Count, count.max_value);
    }

    Measure measure_;
    Text text_;
    Text caption_;
    std::int64_t length_ = 0;
};

} // namespace quendle::reference
