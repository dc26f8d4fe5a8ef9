// The line edit's side of an input method: its events (a commit, a
// replacement around the cursor, the selection it asks for, the pre-edit it
// shows), its queries, its reset, a repeated commit dropped, and clicks on a
// pre-edit, handed to it or mapped across its commit.
#include "editor/widget/line_editor.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QTextCharFormat>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "editor/core/graphemes.h"

namespace quendle::ui {

namespace {

// How much surrounding text an input method is given on either side of the
// cursor.
constexpr qsizetype kSurroundingUnits = 1024;

// An input method may send any ints: the sums wrap as 32-bit ones, as the
// stock line edit's do.
int Wrapped(std::uint32_t n) {
    return static_cast<int>(n);
}

} // namespace

// --- Asking the input method ------------------------------------------------

void LineEditor::ResetInputMethod(bool composing) {
    if (composing || hasFocus())
        QGuiApplication::inputMethod()->reset();
}

void LineEditor::CommitPreedit() {
    if (layout_.preedit().text.isEmpty())
        return;
    asking_commit_ = true;
    QGuiApplication::inputMethod()->commit();
    asking_commit_ = false;
    if (layout_.preedit().text.isEmpty())
        return;
    layout_.EditPreedit() = Preedit{};
    update();
}

// --- Its events ---------------------------------------------------------------

bool LineEditor::RepeatsOurCommit(const QInputMethodEvent* event) {
    const QString repeat = std::exchange(commit_to_drop_, QString());
    return !repeat.isEmpty() && event->commitString() == repeat && event->preeditString().isEmpty() &&
           event->replacementStart() == 0 && event->replacementLength() == 0 && event->attributes().isEmpty() &&
           layout_.preedit().text.isEmpty();
}

bool LineEditor::DropsRepeatedCommit(const QInputMethodEvent* event) {
    // The same text again, right after the commit we asked for, with no
    // key and no pre-edit in between, is the input method repeating itself
    // and not the user typing it twice: it was put in already, where it
    // was shown. An event that brings no text changes nothing of that
    // (ibus Hangul clears its pre-edit before it commits again).
    const bool brings_text =
        !event->commitString().isEmpty() || !event->preeditString().isEmpty() || event->replacementLength() != 0;
    if (brings_text && RepeatsOurCommit(event)) {
        preedit_committed_.clear();
        return true;
    }
    if (brings_text)
        preedit_committed_ = !event->commitString().isEmpty() && event->commitString() == layout_.preedit().text &&
                                     event->preeditString().isEmpty() && event->replacementLength() == 0
                                 ? event->commitString()
                                 : QString();
    if (asking_commit_ && !event->commitString().isEmpty())
        commit_to_drop_ = event->commitString();
    return false;
}

bool LineEditor::ApplyReplacement(const QInputMethodEvent* event) {
    const std::uint32_t start = static_cast<std::uint32_t>(event->replacementStart());
    int c = model_.cursor();
    if (event->replacementStart() <= 0)
        c = Wrapped(static_cast<std::uint32_t>(c) + static_cast<std::uint32_t>(event->commitString().size()) -
                    static_cast<std::uint32_t>(std::min(Wrapped(0u - start), event->replacementLength())));
    // A replacement beyond either end starts at that end: the stock line
    // edit would pad the text with spaces up to a start past its end.
    model_.SetCursor(std::clamp(Wrapped(static_cast<std::uint32_t>(model_.cursor()) + start), 0, int(model_.size())));
    // A replacement running past the text's end is refused whole, as the
    // stock line edit refuses it: removing up to the end would take text the
    // input method never saw.
    if (event->replacementLength() && qsizetype(model_.cursor()) + event->replacementLength() <= model_.size()) {
        model_.SetSelection(
            model_.cursor(),
            int(std::min<qsizetype>(qsizetype(model_.cursor()) + event->replacementLength(), model_.size())));
        RemoveSelectedText();
    }
    if (!event->commitString().isEmpty()) {
        InsertAtCursor(event->commitString());
        return true;
    }
    model_.SetCursor(int(std::clamp<qsizetype>(c, 0, model_.size())));
    return false;
}

bool LineEditor::ApplySelectionAttributes(const QInputMethodEvent* event, bool* cursor_changed) {
    bool selection_changed = false;
    for (const QInputMethodEvent::Attribute& a : event->attributes()) {
        if (a.type != QInputMethodEvent::Selection)
            continue;
        // Its end wraps as a 32-bit int, as in the stock line edit.
        const int cursor = std::clamp(
            Wrapped(static_cast<std::uint32_t>(a.start) + static_cast<std::uint32_t>(a.length)), 0, int(model_.size()));
        model_.SetCursor(cursor);
        if (a.length) {
            const int start = int(std::clamp<qsizetype>(a.start, 0, model_.size()));
            model_.SetSelection(std::min(start, cursor), std::max(start, cursor));
            selection_changed = true;
        } else {
            if (model_.selectionStart() != model_.selectionEnd())
                selection_changed = true;
            model_.SetSelection(0, 0);
        }
        *cursor_changed = true;
    }
    return selection_changed;
}

bool LineEditor::ApplyPreedit(const QInputMethodEvent* event) {
    Preedit& preedit = layout_.EditPreedit();
    preedit.text = event->preeditString();
    const int old_cursor = preedit.cursor;
    preedit.cursor = int(preedit.text.size());
    preedit.hide_cursor = false;
    preedit.formats.clear();
    for (const QInputMethodEvent::Attribute& a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            preedit.cursor = a.start;
            preedit.hide_cursor = !a.length;
        } else if (a.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            if (format.isValid()) {
                QTextLayout::FormatRange range;
                range.start = a.start + model_.cursor();
                range.length = a.length;
                range.format = format;
                preedit.formats.append(range);
            }
        }
    }
    return preedit.cursor != old_cursor;
}

void LineEditor::inputMethodEvent(QInputMethodEvent* event) {
    if (DropsRepeatedCommit(event)) {
        event->accept();
        return;
    }
    const bool getting_input = !event->commitString().isEmpty() || event->preeditString() != layout_.preedit().text ||
                               event->replacementLength() > 0;
    if (getting_input)
        RemoveSelectedText();
    bool cursor_changed = ApplyReplacement(event);
    const bool selection_changed = ApplySelectionAttributes(event, &cursor_changed);
    const bool preedit_cursor_moved = ApplyPreedit(event);
    update();
    if (cursor_changed)
        EmitCursorChanged();
    else if (preedit_cursor_moved)
        updateMicroFocus();
    if (getting_input)
        FinishChange(true);
    if (selection_changed)
        TellSelectionChanged();
}

// --- Its queries --------------------------------------------------------------

LineEditor::Surrounding LineEditor::SurroundingStretch() const {
    // An input method sees the text around the cursor, never all of a long
    // one; positions it is told are within that stretch.
    const bool whole = model_.size() <= 2 * kSurroundingUnits;
    qsizetype from = whole ? 0 : std::max<qsizetype>(0, model_.cursor() - kSurroundingUnits);
    qsizetype to = whole ? model_.size() : std::min(model_.size(), qsizetype(model_.cursor()) + kSurroundingUnits);
    KeepPairsWhole(model_.text(), &from, &to);
    return Surrounding{from, to};
}

int LineEditor::QueriedPosition(const QVariant& argument) const {
    const QPointF point = argument.toPointF();
    return point.isNull() ? model_.cursor() : cursorPositionAt(point.toPoint());
}

int LineEditor::QueriedAnchor() const {
    // As the stock line edit tells it: with the cursor inside a selection
    // (undo can leave it there), the selection's start.
    if (!hasSelectedText())
        return model_.cursor();
    return model_.cursor() == model_.selectionStart() ? model_.selectionEnd() : model_.selectionStart();
}

QVariant LineEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
    return inputMethodQuery(query, QVariant());
}

QVariant LineEditor::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const {
    switch (query) {
    case Qt::ImEnabled:
        // A read-only box takes no input, so an input method asking here
        // is told it is off, whatever the widget attribute says.
        return isEnabled() && !model_.readOnly();
    case Qt::ImCursorRectangle:
        return cursorRect();
    case Qt::ImAnchorRectangle:
        return layout_.RectForPosition(QueriedAnchor(), CursorWidth());
    case Qt::ImFont:
        return font();
    case Qt::ImAbsolutePosition:
        return QueriedPosition(argument);
    case Qt::ImCursorPosition:
        return SurroundingStretch().Relative(QueriedPosition(argument));
    case Qt::ImSurroundingText: {
        const Surrounding around = SurroundingStretch();
        return model_.text().mid(around.from, around.to - around.from);
    }
    case Qt::ImCurrentSelection:
        // At most as much as the surrounding text, without copying all of
        // a long selection first.
        return hasSelectedText() ? model_.text().mid(model_.selectionStart(),
                                                     std::min<qsizetype>(selectionLength(), 2 * kSurroundingUnits))
                                 : QString();
    case Qt::ImMaximumTextLength:
        return std::numeric_limits<int>::max();
    case Qt::ImAnchorPosition:
        return SurroundingStretch().Relative(QueriedAnchor());
    case Qt::ImReadOnly:
        return model_.readOnly();
    case Qt::ImTextBeforeCursor: {
        const int at = QueriedPosition(argument);
        const qsizetype start = std::max<qsizetype>(0, at - kSurroundingUnits);
        return model_.text().mid(start, at - start);
    }
    case Qt::ImTextAfterCursor:
        return model_.text().mid(QueriedPosition(argument), kSurroundingUnits);
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// --- Clicks on a pre-edit -------------------------------------------------------

bool LineEditor::MouseToInputMethod(QMouseEvent* event) {
    if (layout_.preedit().text.isEmpty())
        return false;
    // The click is measured in the text as shown, the pre-edit in it, so
    // that the input method hears where in its pre-edit the user clicked;
    // in the text alone, a click past the pre-edit would land in it.
    const qsizetype in_preedit = layout_.ShownPositionAtX(qRound(event->position().x())) - model_.cursor();
    if (in_preedit < 0 || in_preedit > layout_.preedit().text.size())
        return false;
    if (event->type() == QEvent::MouseButtonRelease) {
        // Some input methods commit on a click (Qt's ibus plug-in does), and
        // that is a commit we asked for.
        asking_commit_ = true;
        QGuiApplication::inputMethod()->invokeAction(QInputMethod::Click, int(in_preedit));
        asking_commit_ = false;
    }
    return true;
}

// A click on a box showing a pre-edit: where it was, in the text as shown,
// and what committing the pre-edit then did to the text.
struct LineEditor::ClickAcrossCommit {
    qsizetype shown = 0;
    qsizetype preedit_at = 0;
    qsizetype preedit_length = 0;
    // Code units the commit added (fewer than none if it took some away).
    qsizetype committed = 0;

    bool OnPreedit() const { return shown >= preedit_at && shown - preedit_at <= preedit_length; }
    // The place clicked in the text the commit left: one past the pre-edit
    // moves by what was committed in its place.
    qsizetype Place() const {
        if (shown <= preedit_at)
            return shown;
        return std::max(preedit_at, shown - preedit_length) + std::max<qsizetype>(committed, 0);
    }
};

LineEditor::ClickAcrossCommit LineEditor::CommitForClick(int x) {
    // The click is mapped in the text as shown, with the pre-edit in it, and
    // the pre-edit is then committed: an input method inserts it at the
    // cursor, before the place clicked when that lies past it, so the place
    // is known only in the text that holds the commit. Clamping before the
    // commit would land a click past the end inside the last word.
    // An input method that keeps the pre-edit instead of committing it
    // (fcitx5 does, committing it with the next key) leaves the text as it
    // was, without the pre-edit shown: the place clicked after it is then
    // that much nearer the start.
    ClickAcrossCommit click;
    click.preedit_at = model_.cursor();
    click.preedit_length = layout_.preedit().text.size();
    click.shown = layout_.ShownPositionAtX(x);
    const qsizetype length = model_.size();
    CommitPreedit();
    click.committed = model_.size() - length;
    return click;
}

int LineEditor::ClickPosition(int x) {
    if (layout_.preedit().text.isEmpty())
        return layout_.PositionAtX(x, false);
    // Committed first: the text's size is the one the commit left.
    const qsizetype place = CommitForClick(x).Place();
    return int(std::clamp<qsizetype>(place, 0, model_.size()));
}

int LineEditor::WordClickPosition(int x) {
    if (layout_.preedit().text.isEmpty())
        return layout_.PositionAtX(x, false);
    const ClickAcrossCommit click = CommitForClick(x);
    // On the pre-edit, the word is looked for in what was committed; an
    // input method that committed nothing leaves no word to select (-1).
    qsizetype position = click.Place();
    if (click.OnPreedit())
        position =
            click.committed == 0 ? -1 : std::clamp(click.shown, click.preedit_at, click.preedit_at + click.committed);
    return int(std::min(position, model_.size()));
}

} // namespace quendle::ui
