// The line edit's editing: its state set from outside (text, cursor,
// selection, read-only), the edits themselves through the one Replace with
// undo recorded, the cursor's moves, the commands the keys ask for, and what
// listeners and screen readers are told of each change.
#include "editor/widget/line_editor.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>

#include <algorithm>
#include <utility>

#include "editor/core/boundaries.h"
#include "editor/widget/key_map.h"

namespace quendle::ui {

namespace {

using CommandType = UndoHistory::Type;
using Command = UndoHistory::Command;

} // namespace

// --- State ------------------------------------------------------------------

QString LineEditor::selectedText() const { return model_.SelectedText(); }

// Sets the text as the program's own change: the selection is dropped, the undo history is cleared
// and the margin reset, the whole old text is replaced in one Replace, and the cursor goes to the
// end even when the text is the same; FinishChange(false) then sends textChanged without
// textEdited.
void LineEditor::setText(const QString& text) {
    // A pre-edit shown is dropped with the text it was shown in, even in a
    // box without the focus.
    ResetInputMethod(!layout_.preedit().text.isEmpty());
    DropSelection();
    history_.Clear();
    layout_.ResetMargin();
    const QString old = model_.text();
    const QString& now = text.isNull() ? QStringLiteral("") : text;
    const bool changed = old != now;
    if (changed)
        Replace(0, old.size(), now, false);
    model_.SetCursor(int(model_.size()));
    FinishChange(false);
    // Screen readers hear of a new text once its listeners have.
    if (changed)
        TellScreenReaders(ReaderEvent::Text, 0, old, model_.text());
}

// Unlike setText, this removes the text as a selection through RemoveSelectedText, so the removal
// is recorded and can be undone; Separate keeps later typing out of that step.
void LineEditor::clear() {
    ResetInputMethod();
    model_.SetSelection(0, int(model_.size()));
    RemoveSelectedText();
    Separate();
    FinishChange(false);
}

void LineEditor::setCursorPosition(int position) {
    // A position past the end is ignored and a negative one moves to 0: with five characters,
    // setCursorPosition(-5) moves to 0 and setCursorPosition(6) does nothing.
    if (position <= model_.size())
        MoveCursor(std::max(0, position), false);
}

void LineEditor::setSelection(int start, int length) {
    // A start outside the text changes nothing, not even a pre-edit shown.
    if (start < 0 || start > model_.size())
        return;
    CommitPreedit();
    const int cursor = model_.cursor();
    // A positive length selects forwards with the cursor at the end, its end clamped to the text
    // and summed as qsizetype; with five characters, start 2 and length 10 select 2..5 with the
    // cursor at 5.
    if (length > 0) {
        // The same selection with the cursor already at its end returns at once, so no signal is
        // sent.
        if (start == model_.selectionStart() && qsizetype(start) + length == model_.selectionEnd() &&
            cursor == model_.selectionEnd())
            return;
        model_.SetSelection(start, int(std::min<qsizetype>(qsizetype(start) + length, model_.size())));
        model_.SetCursor(model_.selectionEnd());
    } else if (length < 0) {
        // A negative length selects backwards with the cursor at the start: start 4 and length -6
        // select 0..4 with the cursor at 0.
        if (start == model_.selectionEnd() && start + length == model_.selectionStart() &&
            cursor == model_.selectionStart())
            return;
        model_.SetSelection(std::max(start + length, 0), start);
        model_.SetCursor(model_.selectionStart());
    } else if (model_.selectionStart() != model_.selectionEnd()) {
        model_.SetSelection(0, 0);
        model_.SetCursor(start);
    } else {
        // With no selection before or after, only the cursor can have moved, so selectionChanged
        // is not sent.
        model_.SetCursor(start);
        EmitCursorChanged();
        return;
    }
    TellSelectionChanged();
    EmitCursorChanged();
}

// Setting the selection and cursor directly sends nothing, so only MoveCursor reports, marking
// from 0 to the end; EmitCursorChanged compares with the last reported position, so a cursor
// already at the end reports no move.
void LineEditor::selectAll() {
    model_.SetSelection(0, 0);
    model_.SetCursor(0);
    MoveCursor(int(model_.size()), true);
}

void LineEditor::deselect() {
    DropSelection();
    FinishChange(true);
}

// Only records whether anything was deselected; the change is reported later by FinishChange or
// MoveCursor, and |= keeps a change still waiting to be reported.
void LineEditor::DropSelection() { selection_dirty_ |= model_.Deselect(); }

void LineEditor::setReadOnly(bool read_only) {
    if (model_.readOnly() == read_only)
        return;
    model_.SetReadOnly(read_only);
    UpdateBlinking();
    setAttribute(Qt::WA_InputMethodEnabled, !read_only);
    setCursor(read_only ? Qt::ArrowCursor : Qt::IBeamCursor);
    QEvent event(QEvent::ReadOnlyChange);
    // Sent synchronously, so the widget's ReadOnlyChange handling runs before this returns.
    QCoreApplication::sendEvent(this, &event);
    update();
    TellScreenReaders(ReaderEvent::ReadOnly);
}

void LineEditor::setTextMargins(int left, int top, int right, int bottom) {
    text_margins_ = QMargins(left, top, right, bottom);
    updateGeometry();
    update();
}

// While read-only there is no undo or redo whatever the history holds, and TakeStep checks these,
// so undo() and redo() then do nothing.
bool LineEditor::isUndoAvailable() const { return !model_.readOnly() && history_.CanUndo(); }
bool LineEditor::isRedoAvailable() const { return !model_.readOnly() && history_.CanRedo(); }

// --- Editing ----------------------------------------------------------------

Caret LineEditor::CurrentCaret() const {
    return Caret{model_.cursor(), model_.selectionStart(), model_.selectionEnd()};
}

// The command is stored with the caret as it is now, so it must be added before the model change
// it stands for.
void LineEditor::AddCommand(Command command) { history_.Add(std::move(command), CurrentCaret()); }

// The one place the text changes: the screen-reader event goes first, reading the removed text
// before it is gone, then the model, the direction and the layout follow the change. No signal is
// sent here; text_dirty_ leaves that to the caller's FinishChange.
void LineEditor::Replace(qsizetype at, qsizetype count, const QString& with, bool tell) {
    // Screen readers hear of an edit before it is made, as from the stock
    // line edit.
    // The removed text is copied only for a screen reader that listens.
    if (tell && QAccessible::isActive())
        TellScreenReaders(ReaderEvent::Text, int(at), model_.text().mid(at, count), with);
    const TextChange change = model_.Replace(at, count, with);
    direction_.ChangedAt(model_.text(), change.at, change.inserted);
    layout_.TextChangedAt(change.at, change.removed.size(), change.inserted);
    TextReplaced(change.at, change.removed, change.inserted);
    text_dirty_ = true;
}

void LineEditor::InsertText(int at, const QString& chars) { Replace(at, 0, chars); }

void LineEditor::RemoveText(int at, int count) { Replace(at, count, QString()); }

void LineEditor::InsertAtCursor(const QString& text) {
    // A selection is recorded first so that undo restores it, even when the text to insert is
    // empty.
    if (hasSelectedText())
        AddCommand(Command{CommandType::SetSelection, model_.cursor(), model_.selectionStart(), model_.selectionEnd(), {}});
    if (text.isEmpty())
        return;
    const int at = model_.cursor();
    history_.AddInsert(at, text, CurrentCaret());
    Replace(at, 0, text);
    // The cursor ends after what was inserted: at 3, inserting two units puts it at 5.
    model_.SetCursor(at + int(text.size()));
}

void LineEditor::DeleteAtCursor(bool backspace) {
    const int at = model_.cursor();
    // Removes the single code unit at the cursor and records it; at the end of the text nothing is
    // recorded or removed.
    if (at >= model_.size())
        return;
    if (hasSelectedText())
        AddCommand(Command{CommandType::SetSelection, at, model_.selectionStart(), model_.selectionEnd(), {}});
    AddCommand(Command{backspace ? CommandType::Remove : CommandType::Delete, at, -1, -1, QString(model_.text()[at])});
    Replace(at, 1, QString());
}

void LineEditor::RemoveSelectedText() {
    const int start = model_.selectionStart(), end = model_.selectionEnd(), cursor = model_.cursor();
    // Nothing happens without a selection or with one that ends past the text.
    if (start >= end || end > model_.size())
        return;
    Separate();
    AddCommand(Command{CommandType::SetSelection, cursor, start, end, {}});
    const QStringView removed = QStringView(model_.text()).mid(start, end - start);
    auto reversed = [](QStringView s) {
        QString r(s.size(), Qt::Uninitialized);
        std::reverse_copy(s.begin(), s.end(), r.begin());
        return r;
    };
    // With "abcdef", selection 1..5 and the cursor at 3, first is 3, so "bcd" is recorded reversed
    // at 3, then "e" at 5-1-3+1-1 = 1; a cursor at 5 records "bcde" reversed once at 4.
    if (start <= cursor && cursor < end) {
        // The cursor inside the selection: two runs, so that undo puts it
        // back where it was.
        const int first = cursor - start + 1;
        AddCommand(Command{CommandType::DeleteSelection, cursor, -1, 1, reversed(removed.left(first))});
        if (end - 1 > cursor)
            AddCommand(Command{CommandType::DeleteSelection, end - 1 - cursor + start - 1, -1, -1,
                               reversed(removed.mid(first))});
    } else {
        AddCommand(Command{CommandType::RemoveSelection, end - 1, -1, -1, reversed(removed)});
    }
    // A cursor inside or after the selection moves back by as much of the selection as lay before
    // it: 3 becomes 3-(3-1) = 1, 5 becomes 5-(5-1) = 1, and a cursor at or before the start stays.
    if (cursor > start)
        model_.SetCursor(cursor - (std::min(cursor, end) - start));
    DropSelection();
    Replace(start, end - start, QString());
}

void LineEditor::insert(const QString& text) {
    // Any selection is removed and then the text inserted, and one FinishChange reports both as a
    // single edit.
    RemoveSelectedText();
    InsertAtCursor(text);
    FinishChange(true);
}

void LineEditor::backspace() {
    if (hasSelectedText()) {
        RemoveSelectedText();
    } else if (model_.cursor() > 0) {
        const QString& text = model_.text();
        model_.SetCursor(model_.cursor() - 1);
        const int cursor = model_.cursor();
        // When the step back lands on the low half of a surrogate pair, both halves go: with the
        // pair at 1 and 2 and the cursor at 3, the unit at 2 is deleted, the cursor set to 1, and
        // the unit at 1 deleted.
        if (cursor > 0 && text[cursor].isLowSurrogate() && text[cursor - 1].isHighSurrogate()) {
            DeleteAtCursor(true);
            model_.SetCursor(cursor - 1);
        }
        DeleteAtCursor(true);
    }
    FinishChange(true);
}

void LineEditor::del() {
    if (hasSelectedText()) {
        RemoveSelectedText();
    } else {
        // The units up to the layout's next cursor position are removed one DeleteAtCursor at a
        // time, each recorded in the history.
        int n = layout_.NextCursorPosition(model_.cursor()) - model_.cursor();
        while (n-- > 0)
            DeleteAtCursor(false);
    }
    FinishChange(true);
}

void LineEditor::DeleteFromMenu() {
    // Without a selection nothing happens, and the input method is not reset.
    if (!hasSelectedText())
        return;
    ResetInputMethod();
    RemoveSelectedText();
    Separate();
    FinishChange(true);
}

void LineEditor::CopyTo(QClipboard::Mode mode) const {
    const QString selected = selectedText();
    // An empty selection leaves the clipboard as it was.
    if (!selected.isEmpty())
        QGuiApplication::clipboard()->setText(selected, mode);
}

void LineEditor::copy() const { CopyTo(QClipboard::Clipboard); }

void LineEditor::PasteFrom(QClipboard::Mode mode) {
    const QString clip = QGuiApplication::clipboard()->text(mode);
    // An empty clipboard still removes a selection; Separate on both sides makes the paste one
    // undo step of its own.
    if (!clip.isEmpty() || hasSelectedText()) {
        Separate();
        insert(clip);
        Separate();
    }
}

void LineEditor::paste() { PasteFrom(QClipboard::Clipboard); }

void LineEditor::cut() {
    if (hasSelectedText()) {
        copy();
        // del removes the selection that copy just placed on the clipboard.
        del();
    }
}

void LineEditor::undo() {
    ResetInputMethod();
    TakeStep(false);
    FinishChange(true);
}

void LineEditor::redo() {
    ResetInputMethod();
    TakeStep(true);
    FinishChange(true);
}

// The history edits through this editor and moves the caret copy it is given; the cursor and
// selection are then set from that copy.
void LineEditor::TakeStep(bool forwards) {
    if (forwards ? !isRedoAvailable() : !isUndoAvailable())
        return;
    DropSelection();
    Caret caret = CurrentCaret();
    if (forwards)
        history_.Redo(*this, caret);
    else
        history_.Undo(*this, caret);
    model_.SetCursor(caret.cursor);
    model_.SetSelection(caret.selection_start, caret.selection_end);
    // A step recorded before its first character was in place can leave the
    // cursor or the selection past the text's end; the stock line edit keeps
    // them there, and its next key then pads the text with a space. Here
    // they stay within the text.
    if (forwards)
        model_.ClampToText();
    // Set even when the history changed nothing, so FinishChange always sends the text signals
    // after a step.
    text_dirty_ = true;
    EmitCursorChanged();
}

void LineEditor::FinishChange(bool edited) {
    if (text_dirty_) {
        text_dirty_ = false;
        // Listeners hear the text this change made, even when one of them
        // sets another while the signals are on their way.
        const QString actual = model_.text();
        // Editing is finished at the next focus out after any change, the
        // program's own as well, as the stock line edit reports it.
        edited_ = true;
        if (edited)
            Q_EMIT textEdited(actual);
        Q_EMIT textChanged(actual);
        updateMicroFocus();
    }
    if (selection_dirty_) {
        selection_dirty_ = false;
        TellSelectionChanged();
    }
    // EmitCursorChanged updates the micro focus only when the cursor has moved, so when it has
    // not, it is updated here.
    if (model_.cursor() == reported_cursor_)
        updateMicroFocus();
    EmitCursorChanged();
    update();
}

void LineEditor::TextReplaced(qsizetype, QStringView, qsizetype) {}

void LineEditor::TellScreenReaders(ReaderEvent what, int at, const QString& removed, const QString& inserted) {
    // A change of state is told even with no screen reader, as the stock
    // line edit tells it; the rest only to one that listens.
    if (what != ReaderEvent::ReadOnly && !QAccessible::isActive())
        return;
    switch (what) {
    case ReaderEvent::ReadOnly: {
        QAccessible::State changed;
        changed.readOnly = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
        break;
    }
    case ReaderEvent::Text:
        // No removed text sends an insert event, no inserted text a remove event, and both send an
        // update event.
        if (removed.isEmpty()) {
            QAccessibleTextInsertEvent event(this, at, inserted);
            QAccessible::updateAccessibility(&event);
        } else if (inserted.isEmpty()) {
            QAccessibleTextRemoveEvent event(this, at, removed);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextUpdateEvent event(this, at, removed, inserted);
            QAccessible::updateAccessibility(&event);
        }
        break;
    case ReaderEvent::Cursor: {
        QAccessibleTextCursorEvent event(this, model_.cursor());
        QAccessible::updateAccessibility(&event);
        break;
    }
    case ReaderEvent::Selection: {
        QAccessibleTextSelectionEvent event(this, selectionStart(), selectionEnd());
        // The selection event carries the cursor too, which is why EmitCursorChanged sends no
        // cursor event while text is selected.
        event.setCursorPosition(model_.cursor());
        QAccessible::updateAccessibility(&event);
        break;
    }
    }
}

void LineEditor::EmitCursorChanged() {
    const int cursor = model_.cursor();
    // The signal is sent only when the cursor differs from the last position reported, and it
    // carries that old position.
    if (cursor == reported_cursor_)
        return;
    const int old = reported_cursor_;
    reported_cursor_ = cursor;
    update();
    Q_EMIT cursorPositionChanged(old, cursor);
    updateMicroFocus();
    if (!hasSelectedText())
        TellScreenReaders(ReaderEvent::Cursor);
}

void LineEditor::TellSelectionChanged() {
    // While a pre-edit is shown, the cursor's visibility is left as it is.
    if (layout_.preedit().text.isEmpty())
        SetCursorVisible(hasSelectedText() ? CursorShownInSelection() : hasFocus());
    Q_EMIT selectionChanged();
    TellScreenReaders(ReaderEvent::Selection);
    update();
    updateMicroFocus();
}

void LineEditor::Separate() { history_.Separate(); }

void LineEditor::MoveCursor(int position, bool mark) {
    CommitPreedit();
    // Any move separates undo steps, so typing before and after a move is undone separately.
    if (position != model_.cursor())
        Separate();
    if (mark)
        model_.MarkTo(position);
    else
        DropSelection();
    model_.SetCursor(position);
    // Reported when marking, or when dropping the selection changed something; MoveCursor clears
    // the pending flag itself, so FinishChange will not report it again.
    if (mark || selection_dirty_) {
        selection_dirty_ = false;
        TellSelectionChanged();
    }
    EmitCursorChanged();
}

void LineEditor::cursorForward(bool mark, int steps) {
    int c = model_.cursor();
    // Each step follows the layout's cursor positions, so a step never lands inside what the
    // layout keeps whole; a negative count goes backwards.
    if (steps > 0) {
        while (steps-- > 0)
            c = layout_.NextCursorPosition(c);
    } else if (steps < 0) {
        while (steps++ < 0)
            c = layout_.PreviousCursorPosition(c);
    }
    MoveCursor(c, mark);
}

void LineEditor::cursorBackward(bool mark, int steps) { cursorForward(mark, -steps); }
void LineEditor::cursorWordForward(bool mark) { MoveCursor(NextWordStart(model_.text(), model_.cursor()), mark); }
void LineEditor::cursorWordBackward(bool mark) { MoveCursor(PreviousWordStart(model_.text(), model_.cursor()), mark); }
void LineEditor::home(bool mark) { MoveCursor(0, mark); }
void LineEditor::end(bool mark) { MoveCursor(int(model_.size()), mark); }

void LineEditor::SelectWordAt(int position) {
    const WordRange word = WordAt(model_.text(), position);
    // The first move drops any selection at the word's start, and the second marks to its end,
    // leaving the cursor at the end.
    MoveCursor(word.start, false);
    MoveCursor(word.end, true);
}

// --- What keys ask for ------------------------------------------------------

void LineEditor::FinishEditing() {
    QInputMethod* input_method = QGuiApplication::inputMethod();
    input_method->commit();
    input_method->hide();
    Q_EMIT returnPressed();
    // edited_ is cleared before editingFinished, so the change is no longer pending when focus is
    // later lost.
    edited_ = false;
    Q_EMIT editingFinished();
}

void LineEditor::Perform(const KeyCommand& command) {
    const bool forward = command.way == Way::Forward;
    const bool mark = command.Has(kMark);
    // By character and by word the key goes the way it points on the
    // screen, which in right-to-left text is backwards through it.
    const bool shown_forward = forward != (TextDirection() == Qt::RightToLeft);
    auto cut_from = [this](int start) {
        // A length of the whole text is clamped to the end: with the cursor at 3 in ten
        // characters, 3..10 is selected, copied and deleted.
        setSelection(start, int(model_.size()));
        copy();
        del();
    };
    switch (command.action) {
    case KeyAction::Finish:
        FinishEditing();
        break;
    case KeyAction::Undo:
        undo();
        break;
    case KeyAction::Redo:
        redo();
        break;
    case KeyAction::SelectAll:
        selectAll();
        break;
    case KeyAction::Copy:
        copy();
        break;
    case KeyAction::Paste:
        PasteFrom(QClipboard::Clipboard);
        break;
    case KeyAction::PasteSelection:
        PasteFrom(QClipboard::Selection);
        break;
    case KeyAction::Cut:
        cut();
        break;
    case KeyAction::CutToEnd:
        cut_from(model_.cursor());
        break;
    case KeyAction::CutLine:
        cut_from(0);
        break;
    case KeyAction::MoveToEdge:
        forward ? end(mark) : home(mark);
        break;
    case KeyAction::MoveByChar:
        // Under X11 bindings a move without Shift collapses a selection to
        // its edge that way through the text, whichever way it runs.
        if (!mark && hasSelectedText() && X11KeyBindings())
            MoveCursor(forward ? selectionEnd() : selectionStart(), false);
        else
            cursorForward(mark, shown_forward ? 1 : -1);
        break;
    case KeyAction::MoveByWord:
        shown_forward ? cursorWordForward(mark) : cursorWordBackward(mark);
        break;
    case KeyAction::Delete:
        del();
        break;
    case KeyAction::Backspace:
        backspace();
        break;
    case KeyAction::DeleteWord:
        // With kSelectionFirst and a selection, the selection is deleted instead of a word;
        // otherwise a word is marked the logical way, and with kOnlySelection it is deleted only
        // when that marking selected something.
        if (!command.Has(kSelectionFirst) || !hasSelectedText())
            forward ? cursorWordForward(true) : cursorWordBackward(true);
        if (!command.Has(kOnlySelection) || hasSelectedText())
            del();
        break;
    }
}

} // namespace quendle::ui
