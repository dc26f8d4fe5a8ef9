#pragma once

#include <QBasicTimer>
#include <QClipboard>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <vector>

class QMenu;
class QMimeData;
class QStyleOptionFrame;

namespace quendle::ui {

// A single-line text editor that stays as quick on ten million characters as
// on ten. It behaves as Qt's stock line edit does, with the same keys,
// mouse, clipboard, drag and drop, input method and context menu, and the
// same member names, but it makes every edit itself and lays out only the
// part of the text that can be seen, with a margin on either side. A text of
// up to about a thousand code units is laid out whole, so it looks exactly as
// the stock line edit draws it.
//
// Its undo history records edits as runs of text rather than one entry per
// character, and forgets the oldest edits once it holds more than a budget
// of code units, so a paste of a megabyte costs about what the text costs.
class LineEditor : public QWidget {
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
    // The undo history's budget, in code units: it keeps about as much
    // memory as a million of them take, counting each entry's own record
    // and its characters' buffer, so that a million one-character steps are
    // trimmed as a million characters in one step are.
    static constexpr qsizetype kUndoBudget = qsizetype(1) << 20;

    explicit LineEditor(QWidget* parent = nullptr);
    ~LineEditor() override;

    const QString& text() const { return text_; }
    // Replaces the whole text, puts the cursor at its end and empties the
    // undo history, as the stock line edit does.
    void setText(const QString& text);
    void clear();

    int cursorPosition() const { return cursor_; }
    void setCursorPosition(int position);
    // The cursor position nearest to `point`, in widget coordinates.
    int cursorPositionAt(const QPoint& point);
    // Where the cursor is drawn, in widget coordinates.
    QRect cursorRect() const;

    bool hasSelectedText() const { return selection_end_ > selection_start_; }
    QString selectedText() const;
    int selectionStart() const { return hasSelectedText() ? selection_start_ : -1; }
    int selectionEnd() const { return hasSelectedText() ? selection_end_ : -1; }
    int selectionLength() const { return hasSelectedText() ? selection_end_ - selection_start_ : 0; }
    void setSelection(int start, int length);
    void selectAll();
    void deselect();

    bool isReadOnly() const { return read_only_; }
    void setReadOnly(bool read_only);

    // Whether a press in the selection starts dragging it away; off, as in
    // the stock line edit, a press there places the cursor.
    bool dragEnabled() const { return drag_enabled_; }
    void setDragEnabled(bool enabled) { drag_enabled_ = enabled; }

    void setTextMargins(int left, int top, int right, int bottom);
    QMargins textMargins() const { return text_margins_; }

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
    QRect characterRect(int offset);
    // The text's offset under `point` (widget coordinates), or -1 off the text.
    int offsetAt(const QPoint& point);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;

    // The stretch of the text that is laid out now, in code units; for tests.
    qsizetype LaidOutFrom() const { return stretch_from_; }
    qsizetype LaidOutLength() const { return stretch_text_.size(); }
    // The bytes the undo history holds: its array of entries, spare room
    // included, and each entry's characters' buffer; for tests.
    qsizetype HistoryBytes() const;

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
    struct Command;

    // Editing primitives, as the stock line edit has them: each changes the
    // text, records the change for undo and tells screen readers.
    void SetTextInternal(const QString& text);
    void AddCommand(Command command);
    void AppendToLast(QStringView chars);
    void TrimHistory();
    void Replaced(qsizetype at, const QString& removed, qsizetype inserted);
    void InsertAtCursor(const QString& text);
    void DeleteAtCursor(bool backspace);
    void RemoveSelected();
    void DeleteSelected();
    void ApplyInsert(int at, const QString& chars);
    void ApplyRemove(int at, int count);
    void InternalUndo();
    void InternalRedo();
    void Deselect();
    void Separate();
    // Ends a change: tells who listens what changed.
    void FinishChange(bool edited);
    void MoveCursor(int position, bool mark);
    void EmitCursorChanged();
    void SelectionChanged();
    void SelectWordAt(int position);
    void Copy(QClipboard::Mode mode) const;
    void Paste(QClipboard::Mode mode);
    void CommitPreedit();

    // Keys.
    void ShortcutOverride(QKeyEvent* event);
    void ProcessKey(QKeyEvent* event);
    static bool AcceptableInput(const QKeyEvent* event);

    // Boundaries, from the laid-out stretch where it holds them.
    int NextCursorPosition(int position);
    int PreviousCursorPosition(int position);
    int NextWordStart(int position);
    int PreviousWordStart(int position);

    // Layout: a stretch of the text around the cursor laid out by Qt, and the
    // horizontal scroll into it.
    Qt::LayoutDirection TextDirection() const;
    void FindDirection();
    void DirectionChangedAt(qsizetype at, qsizetype inserted);
    void LayOut(qsizetype from, qsizetype to);
    // Where the nearest strong character before `at` starts, looking back
    // no further than `lowest`, and whether it reads against the text's
    // direction; -1 when there is none.
    qsizetype StrongBefore(qsizetype at, qsizetype lowest, bool* against) const;
    // Moves the edges of a stretch about to be laid out outwards to where
    // cutting the text changes nothing about how the stretch looks.
    void WidenToSafeEdges(qsizetype* from, qsizetype* to) const;
    void Relayout();
    void EnsureLaidOut();
    void EnsureAround(qsizetype position);
    void TextChangedAt(qsizetype at, qsizetype removed, qsizetype inserted);
    bool LaidOutWhole() const { return stretch_from_ == 0 && stretch_text_.size() == text_.size(); }
    QRect ContentsRect() const;
    QRect LineRect() const;
    void UpdateScroll();
    QPoint TextOrigin();
    int PositionAtX(int x, bool on_character);
    QRect RectForPosition(int position);
    bool InSelection(int x);

    // The cursor's blinking and visibility.
    void SetBlinking(bool enabled);
    void UpdateBlinking();
    void SetCursorVisible(bool visible);
    // Whether the style shows the cursor while text is selected.
    bool CursorShownInSelection() const;

    bool MouseToInputMethod(QMouseEvent* event);
    void DragOut();

    QString text_ = QStringLiteral("");
    int cursor_ = 0;
    int selection_start_ = 0;
    int selection_end_ = 0;
    bool read_only_ = false;
    bool drag_enabled_ = false;
    QMargins text_margins_;

    // The undo history: a list of runs of commands, the place of the present
    // state in it, whether the next edit starts a new step, and what its
    // entries cost, in bytes, as the budget counts them.
    std::vector<Command> history_;
    int undo_state_ = 0;
    bool separator_ = false;
    qsizetype history_bytes_ = 0;

    // What listeners were last told.
    int reported_cursor_ = -1;
    bool text_dirty_ = false;
    bool selection_dirty_ = false;
    bool edited_ = false;

    // The text's direction, as its first strong character outside an
    // isolate decides it, where that character is (-1: none decides), and
    // whether the text has a strong character anywhere.
    struct Direction {
        bool right_to_left = false;
        qsizetype decided_at = -1;
        bool any_strong = false;
    };
    Direction direction_;

    // The laid-out stretch, where it starts in the text and how long it
    // was, and the scroll in its own pixels.
    QTextLayout layout_;
    QString stretch_text_;
    qsizetype stretch_from_ = 0;
    qsizetype stretch_units_ = 0;
    // How far the stretch reaches around the cursor, in code units.
    qsizetype margin_ = 0;
    bool layout_dirty_ = true;
    int ascent_ = 0;
    int line_height_ = 0;
    int hscroll_ = 0;
    qsizetype last_cursor_ = 0;
    // The first place the text changed since it was last laid out; -1 when
    // it has not.
    qsizetype edited_from_ = -1;

    // An input method's pre-edit, drawn at the cursor.
    QString preedit_;
    int preedit_cursor_ = 0;
    bool hide_cursor_ = false;
    QList<QTextLayout::FormatRange> preedit_formats_;

    QBasicTimer blink_timer_;
    bool blinking_ = false;
    bool blink_on_ = true;
    bool cursor_visible_ = false;
    QBasicTimer triple_click_timer_;
    QPoint triple_click_point_;
    QBasicTimer drag_timer_;
    QPoint press_point_;
};

} // namespace quendle::ui
