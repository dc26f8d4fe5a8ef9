// LineEditor, the line-editing widget under the edit box and the spin
// fields: a stock line edit's behaviour and public members over our own text
// model, undo history and layout of the visible stretch, so that it stays
// quick on texts of millions of characters.
#pragma once

#include <QBasicTimer>
#include <QClipboard>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <algorithm>

#include "editor/core/direction.h"
#include "editor/core/text_model.h"
#include "editor/core/undo_history.h"
#include "editor/layout/line_layout.h"

class QMenu;
class QDropEvent;
class QMimeData;
class QStyleOptionFrame;

namespace quendle::ui {

struct KeyCommand;

// Makes LineEditorAccessible (line_editor_accessible.h, built on this
// class) the interface Qt gives screen readers for a LineEditor and for any
// class derived from it that has no interface of its own. Every LineEditor
// calls it when it is made; calling it again does nothing.
void InstallLineEditorAccessible();

// A single-line text editor that stays as quick on ten million characters as
// on ten. It behaves as Qt's stock line edit does, with the same keys,
// mouse, clipboard, drag and drop, input method and context menu, and the
// public members a program calls on it, but it makes every edit itself and
// lays out only the part of the text that can be seen, with a margin on
// either side. A text of
// up to about a thousand code units is laid out whole, so it looks exactly as
// the stock line edit draws it.
//
// Its undo history records edits as runs of text rather than one entry per
// character, and forgets the oldest edits once it holds more than a budget
// of code units, so a paste of a megabyte costs about what the text costs.
class LineEditor : public QWidget, private UndoTarget, private LineLayoutHost {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged USER true)
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool dragEnabled READ dragEnabled WRITE setDragEnabled)
    Q_PROPERTY(bool hasSelectedText READ hasSelectedText)
    Q_PROPERTY(QString selectedText READ selectedText)
    Q_PROPERTY(bool undoAvailable READ isUndoAvailable)
    Q_PROPERTY(bool redoAvailable READ isRedoAvailable)

public:
    explicit LineEditor(QWidget* parent = nullptr);
    ~LineEditor() override;

    const QString& text() const { return model_.text(); }
    // Replaces the whole text, puts the cursor at its end and empties the
    // undo history, as the stock line edit does.
    void setText(const QString& text);
    void clear();

    int cursorPosition() const { return model_.cursor(); }
    void setCursorPosition(int position);
    // The cursor position nearest to `point`, in widget coordinates.
    int cursorPositionAt(const QPoint& point) const;
    // Where the cursor is drawn, in widget coordinates.
    QRect cursorRect() const;

    bool hasSelectedText() const { return model_.HasSelection(); }
    QString selectedText() const;
    int selectionStart() const { return hasSelectedText() ? model_.selectionStart() : -1; }
    int selectionEnd() const { return hasSelectedText() ? model_.selectionEnd() : -1; }
    int selectionLength() const { return hasSelectedText() ? model_.selectionEnd() - model_.selectionStart() : 0; }
    void setSelection(int start, int length);
    void selectAll();
    void deselect();

    bool isReadOnly() const { return model_.readOnly(); }
    void setReadOnly(bool read_only);

    // Whether a press in the selection starts dragging it away; off, as in
    // the stock line edit, a press there places the cursor.
    bool dragEnabled() const { return drag_enabled_; }
    void setDragEnabled(bool enabled) { drag_enabled_ = enabled; }

    void setTextMargins(int left, int top, int right, int bottom);

    // Editing at the cursor, as the keys and the context menu do it.
    void insert(const QString& text);
    void backspace();
    void del();
    void cut();
    void copy() const;
    void paste();
    void undo();
    void redo();
    bool isUndoAvailable() const;
    bool isRedoAvailable() const;

    // Moving the cursor; with `mark` the selection grows or shrinks with it.
    void cursorForward(bool mark, int steps = 1);
    void cursorBackward(bool mark, int steps = 1);
    void cursorWordForward(bool mark);
    void cursorWordBackward(bool mark);
    void home(bool mark);
    void end(bool mark);

    // The stock line edit's context menu, in Qt's own words; the caller owns it.
    QMenu* createStandardContextMenu();

    // The rectangle of the character at `offset` in widget coordinates, from
    // the laid-out stretch when it holds the character; empty otherwise.
    QRect characterRect(int offset) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;

Q_SIGNALS:
    void textChanged(const QString& text);
    void textEdited(const QString& text);
    void cursorPositionChanged(int old_position, int new_position);
    void selectionChanged();
    void returnPressed();
    void editingFinished();

protected:
    // Every change of the text, before textChanged is sent: `removed`, the
    // code units that were at `at`, were replaced by `inserted` new ones.
    virtual void TextReplaced(qsizetype at, QStringView removed, qsizetype inserted);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    void initStyleOption(QStyleOptionFrame* option) const;

private:
    // What tests and fuzzers look at (line_editor_p.h).
    friend class LineEditorTestAccess;

    // Editing primitives, as the stock line edit has them: each records the
    // change for undo and changes the text through Replace.
    Caret CurrentCaret() const;
    void AddCommand(UndoHistory::Command command);
    // The one place the text changes: screen readers are told (unless
    // `tell` is off), then the text, the layout, the direction and the
    // subclass's TextReplaced follow.
    void Replace(qsizetype at, qsizetype count, const QString& with, bool tell = true);
    void InsertText(int at, const QString& chars) override;
    void RemoveText(int at, int count) override;
    void InsertAtCursor(const QString& text);
    void DeleteAtCursor(bool backspace);
    // Removes the selected text, recorded for undo; the change is not
    // finished.
    void RemoveSelectedText();
    // The context menu's Delete: the selected text removed as one finished
    // step.
    void DeleteFromMenu();
    // Takes back one step of the history, or does it again.
    void TakeStep(bool forwards);
    void DropSelection();
    void Separate();
    // Ends a change: tells who listens what changed.
    void FinishChange(bool edited);
    // What screen readers are told, all of it from TellScreenReaders: a
    // text replaced (`removed` at `at` by `inserted`), the cursor moved,
    // the selection changed, the read-only state changed.
    enum class ReaderEvent { Text, Cursor, Selection, ReadOnly };
    void TellScreenReaders(ReaderEvent what, int at = 0, const QString& removed = {}, const QString& inserted = {});
    void MoveCursor(int position, bool mark);
    void EmitCursorChanged();
    void TellSelectionChanged();
    void SelectWordAt(int position);
    void CopyTo(QClipboard::Mode mode) const;
    void PasteFrom(QClipboard::Mode mode);

    // The input method (line_editor_input_method.cpp). Tells it that the
    // text changed under it, so that it drops what it composes: when the
    // box has the focus, or when it is `composing` here.
    void ResetInputMethod(bool composing = false);
    void CommitPreedit();
    // Whether `event` is an input method's second commit of what it just
    // committed at our asking; either way, the next one is not.
    bool RepeatsOurCommit(const QInputMethodEvent* event);
    // Whether `event` is that repeat, to be dropped; keeps what tells the
    // next one.
    bool DropsRepeatedCommit(const QInputMethodEvent* event);
    // An event's parts, in the order they apply: the replacement and the
    // commit (true when a commit moved the cursor), the selection it asks
    // for (true when the selection changed), the pre-edit (true when its
    // cursor moved).
    bool ApplyReplacement(const QInputMethodEvent* event);
    bool ApplySelectionAttributes(const QInputMethodEvent* event, bool* cursor_changed);
    bool ApplyPreedit(const QInputMethodEvent* event);
    // The stretch of text around the cursor an input method is shown.
    struct Surrounding {
        qsizetype from = 0;
        qsizetype to = 0;
        int Relative(qsizetype p) const { return int(std::clamp(p, from, to) - from); }
    };
    Surrounding SurroundingStretch() const;
    // The position a query asks about: under its point if it gives one,
    // the cursor otherwise.
    int QueriedPosition(const QVariant& argument) const;
    int QueriedAnchor() const;
    // A click on a shown pre-edit goes to the input method (true) when it
    // falls on it.
    bool MouseToInputMethod(QMouseEvent* event);
    struct ClickAcrossCommit;
    // Commits a pending pre-edit, keeping where the click at `x` was.
    ClickAcrossCommit CommitForClick(int x);
    // Where a click at `x` puts the cursor, and where a double click there
    // looks for a word (-1: none); both commit a pending pre-edit.
    int ClickPosition(int x);
    int WordClickPosition(int x);

    // Keys.
    void ShortcutOverride(QKeyEvent* event);
    void ProcessKey(QKeyEvent* event);
    // Enter or Return: commits the input method and tells the editing is
    // finished.
    void FinishEditing();
    // Carries out what a key the key map binds asks for.
    void Perform(const KeyCommand& command);
    static bool AcceptableInput(const QKeyEvent* event);

    // What the layout asks of the widget.
    QFont LayoutFont() const override;
    Qt::LayoutDirection TextDirection() const override;
    // The frame's contents less the text margins: where the text is laid
    // out and drawn (QWidget::contentsRect is the whole frame's).
    QRect TextContentsRect() const override;
    int CursorWidth() const;

    // The cursor's blinking and visibility.
    void SetBlinking(bool enabled);
    void UpdateBlinking();
    void SetCursorVisible(bool visible);
    // Shows the cursor of a box that has the focus, unless a selection or
    // a pre-edit hides it.
    void ShowCursorIfDue();
    // Whether the style shows the cursor while text is selected.
    bool CursorShownInSelection() const;

    bool InSelection(int x) const;
    void DragOut();
    // Whether a drop brings the box's own drag back.
    bool DroppedFromHere(const QDropEvent* event) const;
    // Moves the dragged text to `at` (a position in the text as it is
    // before the move).
    void MoveDragged(int at, const QString& text);

    TextModel model_;
    bool drag_enabled_ = false;
    QMargins text_margins_;

    UndoHistory history_;

    // What listeners were last told.
    int reported_cursor_ = -1;
    bool text_dirty_ = false;
    bool selection_dirty_ = false;
    bool edited_ = false;

    DirectionTracker direction_;

    // The text as it is laid out and drawn, with an input method's
    // pre-edit.
    LineLayout layout_{model_, *this};

    QBasicTimer blink_timer_;
    bool blinking_ = false;
    bool blink_on_ = true;
    bool cursor_visible_ = false;
    QBasicTimer triple_click_timer_;
    QPoint triple_click_point_;
    QBasicTimer drag_timer_;
    QPoint press_point_;
    // The box's own drag while it lives: its data (the drag owns it), and
    // the selection and cursor it was started from.
    struct Dragged {
        QPointer<const QMimeData> data;
        int from = 0;
        int to = 0;
        int cursor = 0;
    };
    Dragged dragged_;

    // An input method asked to commit (before a click moves the cursor, or
    // as the focus leaves) may commit the same text a second time: ibus
    // Hangul does, when Qt's plug-in resets it right after committing. What
    // was committed at our asking is kept here until that repeat comes, or
    // a key or any other input method event shows it will not.
    bool asking_commit_ = false;
    QString commit_to_drop_;
    // The text the last input method event committed, when it was the whole
    // pre-edit shown and left none: Qt asks for that commit itself as the
    // focus leaves.
    QString preedit_committed_;
};

} // namespace quendle::ui
