// The text, its cursor and its selection, changed only through Replace.
#include "text_model.h"

#include <algorithm>

namespace quendle::ui {

TextChange TextModel::Replace(qsizetype at, qsizetype count, const QString& with) {
    TextChange change;
    change.at = at;
    change.inserted = with.size();
    // Replacing the whole text assigns `with` in one step instead of removing and then inserting.
    if (at == 0 && count == text_.size()) {
        change.removed = text_;
        // A null `with` becomes an empty string, so the text is never null.
        text_ = with.isNull() ? QStringLiteral("") : with;
        return change;
    }
    change.removed = text_.mid(at, count);
    if (count > 0)
        text_.remove(at, count);
    if (!with.isEmpty())
        text_.insert(at, with);
    return change;
}

QString TextModel::SelectedText() const {
    return HasSelection() ? text_.mid(selection_start_, selection_end_ - selection_start_) : QString();
}

bool TextModel::Deselect() {
    const bool had = HasSelection();
    selection_start_ = selection_end_ = 0;
    return had;
}

// With [2, 5) selected, a cursor at 5 anchors at 2; a cursor at 3, inside the selection, anchors
// at itself.
int TextModel::Anchor() const {
    if (HasSelection() && cursor_ == selection_start_)
        return selection_end_;
    if (HasSelection() && cursor_ == selection_end_)
        return selection_start_;
    return cursor_;
}

// Example: with the anchor at 5, marking to 2 selects [2, 5) and leaves the cursor at 2.
void TextModel::MarkTo(int position) {
    const int anchor = Anchor();
    selection_start_ = std::min(anchor, position);
    selection_end_ = std::max(anchor, position);
    cursor_ = position;
}

void TextModel::ClampToText() {
    const int size = int(text_.size());
    cursor_ = std::clamp(cursor_, 0, size);
    selection_start_ = std::clamp(selection_start_, 0, size);
    // The end is clamped from the start, so the end never falls below the start.
    selection_end_ = std::clamp(selection_end_, selection_start_, size);
}

} // namespace quendle::ui
