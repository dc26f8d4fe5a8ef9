// The line-editing widget's events: keys, mouse, focus, drag and drop, the
// context menu, timers, showing and painting. Each is turned into a call of
// the editing (line_editor_editing.cpp) or of the input method's side
// (line_editor_input_method.cpp); the layout answers where things are.
#include "editor/widget/line_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTimer>

#include <optional>
#include <utility>

#include "editor/widget/key_map.h"

namespace quendle::ui {

namespace {

QString AccelKey(QKeySequence::StandardKey key) {
    if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) ||
        !QGuiApplication::styleHints()->showShortcutsInContextMenus())
        return {};
    return u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
}

QString Tr(const char* text) { return QCoreApplication::translate("QLineEdit", text); }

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
        // Only the cursor changes: its strip of the box is painted again,
        // not the whole text.
        blink_on_ = !blink_on_;
        const QRect cursor = cursorRect();
        update(QRect(cursor.x(), 0, cursor.width(), height()));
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
    const int w = fm.horizontalAdvance(u'x') * 17 + 2 * LineLayout::kHorizontalMargin + text_margins_.left() + text_margins_.right();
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

void LineEditor::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QPalette pal = palette();
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
    p.setClipRect(TextContentsRect());
    p.setPen(pal.text().color());
    const bool show_cursor = cursor_visible_ && !model_.readOnly() && blink_on_;
    layout_.FollowCursor();
    layout_.Draw(&p, pal, TextContentsRect().intersected(event->rect()),
                 show_cursor ? style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this) : 0);
}

} // namespace quendle::ui
