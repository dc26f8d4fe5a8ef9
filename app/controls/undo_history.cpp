#include "undo_history.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdlib>

namespace quendle::ui {

UndoHistory::UndoHistory(QLineEdit* edit, BeforeOf before_of)
    : QObject(edit), edit_(edit), before_of_(std::move(before_of)), units_(edit->text().size()) {
    connect(edit, &QLineEdit::textEdited, this, &UndoHistory::Edited);
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        units_ = text.size();
        // Setting the whole text empties the history.
        if (!edit_->isUndoAvailable() && !edit_->isRedoAvailable())
            recorded_ = 0;
    });
    connect(edit, &QLineEdit::selectionChanged, this, [this] { selected_ = edit_->selectionLength(); });
}

void UndoHistory::Edited(const QString& after) {
    // After an undo something can be redone; an undo or a redo only moves
    // along the history, it records nothing new.
    if (edit_->isRedoAvailable() || !edit_->isUndoAvailable())
        return;
    const qsizetype before_recorded = recorded_;
    // An edit replaces the selection, or inserts, or removes next to the
    // cursor.
    const qsizetype kept = units_ - selected_;
    recorded_ += selected_ + std::abs(after.size() - kept);
    if (before_recorded <= kBudget)
        return;
    if (const std::optional<QString> before = before_of_(after))
        Restart(*before, after);
}

void UndoHistory::Restart(const QString& before, const QString& after) {
    // What the edit changed: all but the longest common start and end.
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const qsizetype removed = before.size() - head - tail;
    const qsizetype inserted = after.size() - head - tail;

    const int cursor = edit_->cursorPosition();
    const int selection_start = edit_->selectionStart();
    const int selection_length = edit_->selectionLength();
    {
        // The edit box has this text already: nobody is told of the steps
        // that make it again.
        const QSignalBlocker quiet(edit_);
        edit_->setText(before); // empties the history
        edit_->setSelection(int(head), int(removed));
        edit_->insert(after.mid(head, inserted));
        if (selection_length > 0 && cursor == selection_start)
            edit_->setSelection(selection_start + selection_length, -selection_length);
        else if (selection_length > 0)
            edit_->setSelection(selection_start, selection_length);
        else
            edit_->setCursorPosition(cursor);
    }
    recorded_ = removed + inserted;
    selected_ = edit_->selectionLength();
}

} // namespace quendle::ui
