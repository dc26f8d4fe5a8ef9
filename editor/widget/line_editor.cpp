// The line-editing widget: Qt's events (keys, mouse, focus, input methods,
// drag and drop, the context menu, timers) turned into edits of the text
// model through one Replace, the layout kept in step, and what changed told
// to listeners and screen readers.
#include "editor/widget/line_editor.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextCharFormat>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "editor/core/boundaries.h"
#include "editor/core/graphemes.h"
#include "editor/core/stretch.h"
#include "editor/widget/key_map.h"

namespace quendle::ui {

namespace {

// Between the frame's contents and the text, as the stock line edit leaves;
// the layout keeps the same margin of its own where it places the text.
constexpr int kHorizontalMargin = 2;

QString AccelKey(QKeySequence::StandardKey key) {
    if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) ||
        !QGuiApplication::styleHints()->showShortcutsInContextMenus())
        return {};
    return u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
}

QString Tr(const char* text) { return QCoreApplication::translate("QLineEdit", text); }

} // namespace

namespace {

using CommandType = UndoHistory::Type;
using Command = UndoHistory::Command;

} // namespace

LineEditor::LineEditor(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    setBackgroundRole(QPalette::Base);
    setAttribute(Qt::WA_KeyCompression);
    setMouseTracking(true);
    setAcceptDrops(true);
    // Screen readers see the text through the editor's own interface.
    InstallLineEditorAccessible();
    // Nothing is reported from here: the first cursorPositionChanged tells
    // -1 as the old position, as the stock line edit's does, so that a
    // listener can tell the first move.
}

LineEditor::~LineEditor() = default;

// --- Layout -----------------------------------------------------------------

Qt::LayoutDirection LineEditor::TextDirection() const {
    // An empty text goes the widget's way, as the stock line edit lays it
    // out. The input method is not asked: this runs while painting, and
    // some platforms' input contexts (Wayland without a text-input
    // protocol) crash when asked then.
    if (model_.text().isEmpty())
        return layoutDirection();
    return direction_.RightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

QFont LineEditor::LayoutFont() const { return font(); }

QRect LineEditor::TextContentsRect() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(text_margins_);
}

int LineEditor::CursorWidth() const { return style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this); }

QRect LineEditor::cursorRect() const { return layout_.RectForPosition(model_.cursor(), CursorWidth()); }

int LineEditor::cursorPositionAt(const QPoint& point) const { return layout_.PositionAtX(point.x(), false); }

QRect LineEditor::characterRect(int offset) const {
    if (offset < 0 || offset >= model_.size())
        return {};
    return layout_.CharacterRect(offset);
}

// --- State ------------------------------------------------------------------

QString LineEditor::selectedText() const { return model_.SelectedText(); }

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

void LineEditor::clear() {
    ResetInputMethod();
    model_.SetSelection(0, int(model_.size()));
    RemoveSelectedText();
    Separate();
    FinishChange(false);
}

void LineEditor::setCursorPosition(int position) {
    if (position <= model_.size())
        MoveCursor(std::max(0, position), false);
}

void LineEditor::setSelection(int start, int length) {
    // A start outside the text changes nothing, not even a pre-edit shown.
    if (start < 0 || start > model_.size())
        return;
    CommitPreedit();
    const int cursor = model_.cursor();
    if (length > 0) {
        if (start == model_.selectionStart() && qsizetype(start) + length == model_.selectionEnd() &&
            cursor == model_.selectionEnd())
            return;
        model_.SetSelection(start, int(std::min<qsizetype>(qsizetype(start) + length, model_.size())));
        model_.SetCursor(model_.selectionEnd());
    } else if (length < 0) {
        if (start == model_.selectionEnd() && start + length == model_.selectionStart() &&
            cursor == model_.selectionStart())
            return;
        model_.SetSelection(std::max(start + length, 0), start);
        model_.SetCursor(model_.selectionStart());
    } else if (model_.selectionStart() != model_.selectionEnd()) {
        model_.SetSelection(0, 0);
        model_.SetCursor(start);
    } else {
        model_.SetCursor(start);
        EmitCursorChanged();
        return;
    }
    TellSelectionChanged();
    EmitCursorChanged();
}

void LineEditor::selectAll() {
    model_.SetSelection(0, 0);
    model_.SetCursor(0);
    MoveCursor(int(model_.size()), true);
}

void LineEditor::deselect() {
    DropSelection();
    FinishChange(true);
}

void LineEditor::DropSelection() { selection_dirty_ |= model_.Deselect(); }

void LineEditor::setReadOnly(bool read_only) {
    if (model_.readOnly() == read_only)
        return;
    model_.SetReadOnly(read_only);
    UpdateBlinking();
    setAttribute(Qt::WA_InputMethodEnabled, !read_only);
    setCursor(read_only ? Qt::ArrowCursor : Qt::IBeamCursor);
    QEvent event(QEvent::ReadOnlyChange);
    QCoreApplication::sendEvent(this, &event);
    update();
    TellScreenReaders(ReaderEvent::ReadOnly);
}

void LineEditor::setTextMargins(int left, int top, int right, int bottom) {
    text_margins_ = QMargins(left, top, right, bottom);
    updateGeometry();
    update();
}

bool LineEditor::isUndoAvailable() const { return !model_.readOnly() && history_.CanUndo(); }
bool LineEditor::isRedoAvailable() const { return !model_.readOnly() && history_.CanRedo(); }

// --- Editing ----------------------------------------------------------------

Caret LineEditor::CurrentCaret() const {
    return Caret{model_.cursor(), model_.selectionStart(), model_.selectionEnd()};
}

void LineEditor::AddCommand(Command command) { history_.Add(std::move(command), CurrentCaret()); }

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
    if (hasSelectedText())
        AddCommand(Command{CommandType::SetSelection, model_.cursor(), model_.selectionStart(), model_.selectionEnd(), {}});
    if (text.isEmpty())
        return;
    const int at = model_.cursor();
    history_.AddInsert(at, text, CurrentCaret());
    Replace(at, 0, text);
    model_.SetCursor(at + int(text.size()));
}

void LineEditor::DeleteAtCursor(bool backspace) {
    const int at = model_.cursor();
    if (at >= model_.size())
        return;
    if (hasSelectedText())
        AddCommand(Command{CommandType::SetSelection, at, model_.selectionStart(), model_.selectionEnd(), {}});
    AddCommand(Command{backspace ? CommandType::Remove : CommandType::Delete, at, -1, -1, QString(model_.text()[at])});
    Replace(at, 1, QString());
}

void LineEditor::RemoveSelectedText() {
    const int start = model_.selectionStart(), end = model_.selectionEnd(), cursor = model_.cursor();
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
    if (cursor > start)
        model_.SetCursor(cursor - (std::min(cursor, end) - start));
    DropSelection();
    Replace(start, end - start, QString());
}

void LineEditor::insert(const QString& text) {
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
        int n = layout_.NextCursorPosition(model_.cursor()) - model_.cursor();
        while (n-- > 0)
            DeleteAtCursor(false);
    }
    FinishChange(true);
}

void LineEditor::DeleteFromMenu() {
    if (!hasSelectedText())
        return;
    ResetInputMethod();
    RemoveSelectedText();
    Separate();
    FinishChange(true);
}

void LineEditor::CopyTo(QClipboard::Mode mode) const {
    const QString selected = selectedText();
    if (!selected.isEmpty())
        QGuiApplication::clipboard()->setText(selected, mode);
}

void LineEditor::copy() const { CopyTo(QClipboard::Clipboard); }

void LineEditor::PasteFrom(QClipboard::Mode mode) {
    const QString clip = QGuiApplication::clipboard()->text(mode);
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
        event.setCursorPosition(model_.cursor());
        QAccessible::updateAccessibility(&event);
        break;
    }
    }
}

void LineEditor::EmitCursorChanged() {
    const int cursor = model_.cursor();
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
    if (position != model_.cursor())
        Separate();
    if (mark)
        model_.MarkTo(position);
    else
        DropSelection();
    model_.SetCursor(position);
    if (mark || selection_dirty_) {
        selection_dirty_ = false;
        TellSelectionChanged();
    }
    EmitCursorChanged();
}

void LineEditor::cursorForward(bool mark, int steps) {
    int c = model_.cursor();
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
    MoveCursor(word.start, false);
    MoveCursor(word.end, true);
}

// --- Keys -------------------------------------------------------------------

bool LineEditor::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ContextMenu:
        if (!layout_.preedit().text.isEmpty())
            return true;
        break;
    case QEvent::WindowActivate:
        QTimer::singleShot(0, this, [this] {
            if (!hasFocus() && hasSelectedText())
                deselect();
        });
        break;
    case QEvent::ShortcutOverride:
        ShortcutOverride(static_cast<QKeyEvent*>(event));
        break;
    case QEvent::KeyPress:
        // A key between two commits of the same text makes the second one
        // the user's.
        commit_to_drop_.clear();
        preedit_committed_.clear();
        break;
    case QEvent::Show:
        if (hasFocus()) {
            SetBlinking(true);
            ShowCursorIfDue();
        }
        break;
    case QEvent::Hide:
        SetBlinking(false);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// The key map says which keys the box takes from the window's shortcuts.
void LineEditor::ShortcutOverride(QKeyEvent* event) {
    if (OverridesShortcut(*event, model_.readOnly()))
        event->accept();
}

bool LineEditor::AcceptableInput(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format)
        return true;
    if (event->modifiers() == Qt::ControlModifier || event->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    if (c.isPrint())
        return true;
    if (c.category() == QChar::Other_PrivateUse)
        return true;
    return c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
}

void LineEditor::keyPressEvent(QKeyEvent* event) {
    ProcessKey(event);
    if (event->isAccepted())
        UpdateBlinking();
}

void LineEditor::ProcessKey(QKeyEvent* event) {
    const std::optional<KeyCommand> command = CommandForKey(*event);
    if (!command) {
        // A key the map does not bind types its text, if it has any to type.
        if (!model_.readOnly() && AcceptableInput(event)) {
            insert(event->text());
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    // Enter and Return finish the editing and go on to the window.
    if (command->action == KeyAction::Finish) {
        Perform(*command);
        event->ignore();
        return;
    }
    // A key that would edit a read-only box does nothing, but it is still
    // the box's key: it is taken, and the selection still goes to the
    // primary selection.
    if (!command->Has(kWrites) || !model_.readOnly())
        Perform(*command);
    if (QGuiApplication::clipboard()->supportsSelection())
        CopyTo(QClipboard::Selection);
    event->accept();
}

void LineEditor::FinishEditing() {
    QInputMethod* input_method = QGuiApplication::inputMethod();
    input_method->commit();
    input_method->hide();
    Q_EMIT returnPressed();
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
        forward ? cursorWordForward(true) : cursorWordBackward(true);
        if (!command.Has(kOnlySelection) || hasSelectedText())
            del();
        break;
    }
}

// --- Cursor blinking ----------------------------------------------------------

void LineEditor::SetBlinking(bool enabled) {
    if (blinking_ == enabled)
        return;
    blinking_ = enabled;
    if (enabled)
        connect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this,
                &LineEditor::UpdateBlinking);
    else
        disconnect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this,
                   &LineEditor::UpdateBlinking);
    UpdateBlinking();
}

void LineEditor::UpdateBlinking() {
    blink_timer_.stop();
    if (blinking_ && !model_.readOnly()) {
        const int flash = QGuiApplication::styleHints()->cursorFlashTime();
        if (flash >= 2)
            blink_timer_.start(flash / 2, this);
    }
    blink_on_ = true;
    update();
}

bool LineEditor::CursorShownInSelection() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &option, this);
}

void LineEditor::ShowCursorIfDue() {
    if ((!hasSelectedText() && layout_.preedit().text.isEmpty()) || CursorShownInSelection())
        SetCursorVisible(true);
}

void LineEditor::SetCursorVisible(bool visible) {
    if (cursor_visible_ == visible)
        return;
    cursor_visible_ = visible;
    update();
}

void LineEditor::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blink_timer_.timerId()) {
        blink_on_ = !blink_on_;
        update();
    } else if (event->timerId() == triple_click_timer_.timerId()) {
        triple_click_timer_.stop();
    } else if (event->timerId() == drag_timer_.timerId()) {
        DragOut();
    } else {
        QWidget::timerEvent(event);
    }
}

// --- Focus --------------------------------------------------------------------

void LineEditor::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
        if (!hasSelectedText())
            selectAll();
        else
            updateMicroFocus();
    } else if (reason == Qt::MouseFocusReason) {
        updateMicroFocus();
    }
    SetBlinking(true);
    ShowCursorIfDue();
    update();
}

void LineEditor::focusOutEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    // Qt has the input method commit a pending pre-edit as the focus leaves;
    // that commit may come again, as after a click.
    if (!preedit_committed_.isEmpty())
        commit_to_drop_ = std::exchange(preedit_committed_, QString());
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        deselect();
    SetCursorVisible(false);
    SetBlinking(false);
    if (reason != Qt::PopupFocusReason ||
        !(QApplication::activePopupWidget() && QApplication::activePopupWidget()->parentWidget() == this)) {
        if (edited_) {
            Q_EMIT editingFinished();
            edited_ = false;
        }
    }
    QWidget::focusOutEvent(event);
}

void LineEditor::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::ActivationChange:
        if (!palette().isEqual(QPalette::Active, QPalette::Inactive))
            update();
        break;
    case QEvent::FontChange:
        layout_.Invalidate();
        update();
        break;
    case QEvent::StyleChange:
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void LineEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

// --- Mouse --------------------------------------------------------------------

bool LineEditor::InSelection(int x) const {
    if (model_.selectionStart() >= model_.selectionEnd())
        return false;
    const int at = layout_.PositionAtX(x, true);
    return at >= model_.selectionStart() && at < model_.selectionEnd();
}

void LineEditor::mousePressEvent(QMouseEvent* event) {
    press_point_ = event->position().toPoint();
    if (MouseToInputMethod(event))
        return;
    if (event->button() == Qt::RightButton) {
        event->ignore();
        return;
    }
    if (triple_click_timer_.isActive() &&
        (event->position().toPoint() - triple_click_point_).manhattanLength() < QApplication::startDragDistance()) {
        selectAll();
        return;
    }
    const bool mark = event->modifiers() & Qt::ShiftModifier;
    const int x = event->position().toPoint().x();
    const int at = ClickPosition(x);
    if (!mark && drag_enabled_ && event->button() == Qt::LeftButton && InSelection(x)) {
        if (!drag_timer_.isActive())
            drag_timer_.start(QApplication::startDragTime(), this);
    } else {
        MoveCursor(at, mark);
    }
}

void LineEditor::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        const QPoint point = event->position().toPoint();
        if (drag_timer_.isActive()) {
            if ((press_point_ - point).manhattanLength() > QApplication::startDragDistance())
                DragOut();
        } else {
            const int threshold = QGuiApplication::styleHints()->mouseQuickSelectionThreshold();
            const bool right_to_left = layoutDirection() == Qt::RightToLeft;
            if (threshold > 0 && point.y() > press_point_.y() + threshold) {
                right_to_left ? home(true) : end(true);
            } else if (threshold > 0 && point.y() + threshold < press_point_.y()) {
                right_to_left ? end(true) : home(true);
            } else if (!layout_.preedit().text.isEmpty()) {
                const int start = layout_.PositionAtX(press_point_.x(), false);
                const int current = layout_.PositionAtX(point.x(), false);
                if (start != current)
                    setSelection(start, current - start);
            } else {
                MoveCursor(layout_.PositionAtX(point.x(), false), true);
            }
        }
    }
    MouseToInputMethod(event);
}

void LineEditor::mouseReleaseEvent(QMouseEvent* event) {
    if (MouseToInputMethod(event))
        return;
    // A press in the selection that never became a drag was a click: it
    // puts the cursor where it was pressed, as the desktop's other entries
    // do, so that the next key acts there and not at the selection's end.
    if (event->button() == Qt::LeftButton && drag_timer_.isActive()) {
        drag_timer_.stop();
        MoveCursor(layout_.PositionAtX(press_point_.x(), false), false);
        return;
    }
    if (QGuiApplication::clipboard()->supportsSelection()) {
        if (event->button() == Qt::LeftButton) {
            CopyTo(QClipboard::Selection);
        } else if (!model_.readOnly() && event->button() == Qt::MiddleButton) {
            deselect();
            PasteFrom(QClipboard::Selection);
        }
    }
}

void LineEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        MouseToInputMethod(event);
        return;
    }
    const int position = WordClickPosition(event->position().toPoint().x());
    if (position >= 0)
        SelectWordAt(position);
    triple_click_timer_.start(QApplication::doubleClickInterval(), this);
    triple_click_point_ = event->position().toPoint();
}

// --- Drag and drop ----------------------------------------------------------

void LineEditor::DragOut() {
    drag_timer_.stop();
    auto* data = new QMimeData;
    data->setText(selectedText());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    dragged_ = Dragged{data, model_.selectionStart(), model_.selectionEnd(), model_.cursor()};
    // Dragged out to another window, the text is copied, as from a stock
    // line edit: the box never loses text to a drop it cannot see. Dropped
    // back into the box, it moves (see dropEvent).
    drag->exec(Qt::CopyAction);
}

bool LineEditor::DroppedFromHere(const QDropEvent* event) const {
    // The box's own drag is known by its source, and by the data it
    // carries as well: a platform without a drag loop of its own (Qt's
    // offscreen one) reports no source, even while the drag lives.
    return event->source() == this || (dragged_.data && event->mimeData() == dragged_.data.data());
}

void LineEditor::MoveDragged(int at, const QString& text) {
    const int from = dragged_.from, to = dragged_.to;
    const int length = to - from;
    // Taken out and put in again as one step, as typing over a selection
    // is, so that one undo puts the text back with the selection the drag
    // started from, and one redo moves it again.
    model_.SetSelection(from, to);
    model_.SetCursor(dragged_.cursor);
    RemoveSelectedText();
    const int to_at = at > to ? at - length : at;
    model_.SetCursor(to_at);
    InsertAtCursor(text);
    FinishChange(true);
    // The text moved stays selected where it was dropped, as a copy does.
    setSelection(to_at, length);
}

void LineEditor::dragMoveEvent(QDragMoveEvent* event) {
    if (!model_.readOnly() && event->mimeData()->hasFormat(QStringLiteral("text/plain"))) {
        event->acceptProposedAction();
        MoveCursor(layout_.PositionAtX(event->position().toPoint().x(), false), false);
        cursor_visible_ = true;
        update();
    }
}

void LineEditor::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void LineEditor::dragLeaveEvent(QDragLeaveEvent*) {
    if (cursor_visible_) {
        cursor_visible_ = false;
        update();
    }
}

void LineEditor::dropEvent(QDropEvent* event) {
    const QString text = event->mimeData()->text();
    if (text.isNull() || model_.readOnly()) {
        event->ignore();
        update();
        return;
    }
    const bool from_here = DroppedFromHere(event);
    const int at = layout_.PositionAtX(event->position().toPoint().x(), false);
    cursor_visible_ = false;
    event->acceptProposedAction();
    // Text dragged within the box moves, as in the desktop's other entries;
    // with Ctrl held it is copied. Moving needs the dragged text still where
    // the drag took it from; a text changed meanwhile takes a copy.
    const bool moving = from_here && !(event->modifiers() & Qt::ControlModifier) &&
                        dragged_.to <= model_.size() &&
                        QStringView(model_.text()).mid(dragged_.from, dragged_.to - dragged_.from) == text;
    if (moving && at >= dragged_.from && at <= dragged_.to) {
        // Dropped onto itself: nothing moves, and the selection is as the
        // drag found it.
        const int length = dragged_.to - dragged_.from;
        if (dragged_.cursor == dragged_.from)
            setSelection(dragged_.to, -length);
        else
            setSelection(dragged_.from, length);
        return;
    }
    if (moving) {
        MoveDragged(at, text);
        return;
    }
    if (from_here)
        deselect();
    MoveCursor(at, false);
    insert(text);
    // A copy made within the box stays selected where it was dropped.
    if (from_here)
        setSelection(at, int(text.size()));
}

// --- Context menu -------------------------------------------------------------

void LineEditor::contextMenuEvent(QContextMenuEvent* event) {
    if (QMenu* menu = createStandardContextMenu()) {
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

QMenu* LineEditor::createStandardContextMenu() {
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("qt_edit_menu"));
    // Each entry as the stock line edit names it, with its shortcut shown
    // where the platform shows them.
    auto add = [this, popup](const QString& text, bool enabled, const char* name, auto slot) {
        QAction* action = popup->addAction(text);
        action->setEnabled(enabled);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
    };
    if (!model_.readOnly()) {
        add(Tr("&Undo") + AccelKey(QKeySequence::Undo), isUndoAvailable(), "edit-undo", &LineEditor::undo);
        add(Tr("&Redo") + AccelKey(QKeySequence::Redo), isRedoAvailable(), "edit-redo", &LineEditor::redo);
        popup->addSeparator();
        add(Tr("Cu&t") + AccelKey(QKeySequence::Cut), hasSelectedText(), "edit-cut", &LineEditor::cut);
    }
    add(Tr("&Copy") + AccelKey(QKeySequence::Copy), hasSelectedText(), "edit-copy", &LineEditor::copy);
    if (!model_.readOnly()) {
        add(Tr("&Paste") + AccelKey(QKeySequence::Paste), !QGuiApplication::clipboard()->text().isEmpty(),
            "edit-paste", &LineEditor::paste);
        add(Tr("Delete"), !model_.text().isEmpty() && hasSelectedText(), "edit-delete", &LineEditor::DeleteFromMenu);
    }
    if (!popup->isEmpty())
        popup->addSeparator();
    add(Tr("Select All") + AccelKey(QKeySequence::SelectAll),
        !model_.text().isEmpty() && !(model_.selectionStart() == 0 && model_.selectionEnd() == model_.size()), "select-all",
        &LineEditor::selectAll);
    return popup;
}

// --- Painting -----------------------------------------------------------------

void LineEditor::initStyleOption(QStyleOptionFrame* option) const {
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    if (model_.readOnly())
        option->state |= QStyle::State_ReadOnly;
    option->features = QStyleOptionFrame::None;
}

QSize LineEditor::sizeHint() const {
    ensurePolished();
    const QFontMetrics fm(font());
    const int h = std::max(fm.height(), 14) + 2 + text_margins_.top() + text_margins_.bottom();
    const int w = fm.horizontalAdvance(u'x') * 17 + 2 * kHorizontalMargin + text_margins_.left() + text_margins_.right();
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(w, h), this);
}

QSize LineEditor::minimumSizeHint() const {
    ensurePolished();
    const QFontMetrics fm = fontMetrics();
    const int h = fm.height() + std::max(2, fm.leading()) + text_margins_.top() + text_margins_.bottom();
    const int w = fm.maxWidth() + text_margins_.left() + text_margins_.right();
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(w, h), this);
}

void LineEditor::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette pal = palette();
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
    p.setClipRect(TextContentsRect());
    p.setPen(pal.text().color());
    const bool show_cursor = cursor_visible_ && !model_.readOnly() && blink_on_;
    layout_.Draw(&p, pal, TextContentsRect(),
                 show_cursor ? style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this) : 0);
}

} // namespace quendle::ui
