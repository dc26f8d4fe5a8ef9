#pragma once

// The text being edited, with its cursor, its selection and whether it may be
// changed: what the line-editing control edits, without a screen.

#include <QString>
#include <QStringView>

namespace quendle::ui {

// What one change of the text did: the code units `removed`, which were at
// `at`, gave way to `inserted` new ones.
struct TextChange {
    qsizetype at = 0;
    QString removed;
    qsizetype inserted = 0;
};

class TextModel {
public:
    const QString& text() const { return text_; }
    qsizetype size() const { return text_.size(); }

    // The one way the text changes: the `count` code units at `at` give way
    // to `with`. The cursor and the selection stay as they are; the caller
    // knows where an edit leaves them. Replacing the whole text shares
    // `with` rather than copying it.
    TextChange Replace(qsizetype at, qsizetype count, const QString& with);

    int cursor() const { return cursor_; }
    void SetCursor(int position) { cursor_ = position; }

    // The selection's edges as they are kept; equal when nothing is
    // selected.
    int selectionStart() const { return selection_start_; }
    int selectionEnd() const { return selection_end_; }
    bool HasSelection() const { return selection_end_ > selection_start_; }
    QString SelectedText() const;
    void SetSelection(int start, int end) {
        selection_start_ = start;
        selection_end_ = end;
    }
    // Drops the selection; whether there was one.
    bool Deselect();
    // Where a selection made by moving the cursor is anchored: its other
    // edge when the cursor is at one, else the cursor.
    int Anchor() const;
    // Selects from the anchor to `position` and moves the cursor there.
    void MarkTo(int position);
    // The cursor and the selection kept within the text.
    void ClampToText();

    bool readOnly() const { return read_only_; }
    void SetReadOnly(bool read_only) { read_only_ = read_only; }

private:
    QString text_ = QStringLiteral("");
    int cursor_ = 0;
    int selection_start_ = 0;
    int selection_end_ = 0;
    bool read_only_ = false;
};

} // namespace quendle::ui
