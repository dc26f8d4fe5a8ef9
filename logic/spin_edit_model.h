#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quendle {

// The value model of a spin field. The shown text is the only stored value;
// Value() is computed from it on every read, and writing Value() turns the
// number back into text. Limits and the enabled flag are plain properties:
// changing them never touches the text and raises nothing.
class TSpinEditModel {
public:
    using ChangeHandler = std::function<void(TSpinEditModel* Sender)>;

    const std::string& Text() const { return text_; }
    // Replaces the text; when it differs from what is shown, the view is told
    // first and then OnChange runs to completion before this returns.
    void SetText(std::string text);

    std::int32_t MinValue() const { return min_value_; }
    void SetMinValue(std::int32_t v);
    std::int32_t MaxValue() const { return max_value_; }
    void SetMaxValue(std::int32_t v);
    std::int32_t Increment() const { return increment_; }
    void SetIncrement(std::int32_t v) { increment_ = v; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    bool EditorEnabled() const { return editor_enabled_; }
    void SetEditorEnabled(bool v) { editor_enabled_ = v; }

    // The text read as a number, or MinValue() when it does not convert. The
    // limits are not applied.
    std::int32_t Value() const;
    // Writes Bounded(v) as decimal text.
    void SetValue(std::int32_t v);
    // What writing v would store: no limit at all when the two limits are
    // equal, otherwise MinValue() below it and MaxValue() above it, tested in
    // that order.
    std::int32_t Bounded(std::int32_t v) const;

    // The program's handler for a change of the text (the event slot).
    ChangeHandler OnChange;
    // How many times OnChange has been raised, whether a handler was attached
    // or not.
    long ChangeCount() const { return change_count_; }
    void ResetChangeCount() { change_count_ = 0; }

    // The view that shows this model: told after every change of the text,
    // the limits or the enabled flag, so it can redraw and announce.
    std::function<void()> OnShow;

    // The user's own actions. Each does nothing on a disabled field, which
    // takes no input; typing also needs EditorEnabled().
    void UserSetText(std::string text);
    void StepUp();
    void StepDown();
    // Leaving the field snaps the value read into the limits, but only when
    // the write rule would store a different number.
    void Leave();
    // Whether Leave() would change anything, so a view can tell in advance.
    bool WouldSnap() const;

private:
    void Show() const;

    std::string text_;
    std::int32_t min_value_ = 0;
    std::int32_t max_value_ = 0;
    std::int32_t increment_ = 1;
    bool enabled_ = true;
    bool editor_enabled_ = true;
    long change_count_ = 0;
};

} // namespace quendle
