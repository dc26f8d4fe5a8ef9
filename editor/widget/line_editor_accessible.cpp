// The line-editing control's accessible text: the text, the caret, the
// selection and where each character is drawn, read from the editor, and
// edits passed to it as the user's own.
#include "editor/widget/line_editor_accessible.h"

#include <QScreen>
#include <QTextBoundaryFinder>
#include <QWidget>

#include <algorithm>

#include "editor/core/graphemes.h"
#include "editor/widget/line_editor.h"

namespace quendle::ui {

namespace {

// The word or sentence at `offset`, found as Qt's own text interface finds
// it, except where that search never ends: Qt 6.4 asks for the boundary
// after the text's end for ever when the item starts there, so that a
// screen reader asking for the word at a caret after the last letter froze
// the program. There, and from an offset before any item, the search stops
// at the text's edge.
QString ItemAt(const QString& text, int offset, QAccessible::TextBoundaryType type, int* start, int* end) {
    *start = *end = -1;
    if (offset == -1)
        offset = int(text.size());
    if (text.isEmpty() || offset < 0 || offset > text.size())
        return {};
    const auto edges = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
    QTextBoundaryFinder boundary(type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                   : QTextBoundaryFinder::Sentence,
                                 text);
    boundary.setPosition(offset);
    do {
        if (boundary.boundaryReasons() & edges)
            break;
    } while (boundary.toPreviousBoundary() > 0);
    const qsizetype first = std::max<qsizetype>(0, boundary.position());
    boundary.setPosition(first);
    qsizetype last = first;
    for (;;) {
        last = boundary.toNextBoundary();
        if (last < 0 || last >= text.size()) {
            last = text.size();
            break;
        }
        if (boundary.boundaryReasons() & edges)
            break;
    }
    *start = int(first);
    *end = int(last);
    return text.mid(first, last - first);
}

// The text of a stretch of a longer text, for Qt's own search for
// characters, words and sentences around an offset.
class TextExcerpt : public UnselectableText {
public:
    explicit TextExcerpt(QString text) : text_(std::move(text)) {}
    QString text(int start, int end) const override { return text_.mid(start, end - start); }
    int characterCount() const override { return int(text_.size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    QString attributes(int, int*, int*) const override { return {}; }

private:
    QString text_;
};

QAccessibleInterface* LineEditorFactory(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String(LineEditor::staticMetaObject.className()))
        return new LineEditorAccessible(static_cast<LineEditor*>(object));
    return nullptr;
}

} // namespace

QRect ToScreenPixels(const QWidget* widget, const QRectF& logical) {
    const double ratio = widget->devicePixelRatioF();
    const QPointF origin = widget->screen()->geometry().topLeft();
    return QRectF(origin + (logical.topLeft() - origin) * ratio, logical.size() * ratio).toAlignedRect();
}

QPoint FromScreenPixels(const QWidget* widget, QPoint point) {
    const double ratio = widget->devicePixelRatioF();
    const QPointF origin = widget->screen()->geometry().topLeft();
    return (origin + (QPointF(point) - origin) / ratio).toPoint();
}

QRect ScreenRectOf(const QWidget* widget) {
    if (!widget->isVisible())
        return {};
    return ToScreenPixels(widget, QRectF(widget->mapToGlobal(QPoint()), widget->size()));
}

QString NoAttributes(int count, int offset, int* start, int* end) {
    const bool inside = offset >= 0 && offset <= count;
    *start = inside ? 0 : offset;
    *end = inside ? count : offset;
    return {};
}

QString UnselectableText::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const {
    if (type == QAccessible::WordBoundary || type == QAccessible::SentenceBoundary)
        return ItemAt(text(0, characterCount()), offset, type, start, end);
    return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
}

LineEditorAccessible::LineEditorAccessible(LineEditor* edit, QAccessible::Role role) : QAccessibleWidget(edit, role) {}

LineEditor* LineEditorAccessible::Edit() const { return static_cast<LineEditor*>(widget()); }

// Its extents in screen pixels, as every control of ours. Finding the child
// at a point compares it with the children's extents, so it is in screen
// pixels as well.
QRect LineEditorAccessible::rect() const { return ScreenRectOf(widget()); }

QString LineEditorAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return Edit()->text();
    return QAccessibleWidget::text(t);
}

QAccessible::State LineEditorAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = !Edit()->isReadOnly();
    s.readOnly = Edit()->isReadOnly();
    s.selectableText = true;
    return s;
}

void* LineEditorAccessible::interface_cast(QAccessible::InterfaceType t) {
    switch (t) {
    case QAccessible::TextInterface:
        return static_cast<QAccessibleTextInterface*>(this);
    case QAccessible::EditableTextInterface:
        return static_cast<QAccessibleEditableTextInterface*>(this);
    default:
        return QAccessibleWidget::interface_cast(t);
    }
}

void LineEditorAccessible::selection(int index, int* start, int* end) const {
    *start = *end = 0;
    if (index == 0 && Edit()->hasSelectedText()) {
        *start = Edit()->selectionStart();
        *end = Edit()->selectionEnd();
    }
}

int LineEditorAccessible::selectionCount() const { return Edit()->hasSelectedText() ? 1 : 0; }

void LineEditorAccessible::removeSelection(int index) {
    if (index == 0)
        Edit()->deselect();
}

void LineEditorAccessible::setSelection(int index, int start, int end) {
    if (index == 0)
        Edit()->setSelection(start, end - start);
}

int LineEditorAccessible::cursorPosition() const { return Edit()->cursorPosition(); }

void LineEditorAccessible::setCursorPosition(int position) { Edit()->setCursorPosition(position); }

QString LineEditorAccessible::text(int start, int end) const {
    if (start > end)
        return {};
    return Edit()->text().mid(start, end - start);
}

int LineEditorAccessible::characterCount() const { return int(Edit()->text().size()); }

QRect LineEditorAccessible::characterRect(int offset) const {
    // The editor knows where it drew each character it shows.
    const QRect local = Edit()->characterRect(offset);
    if (local.isEmpty())
        return {};
    return ToScreenPixels(Edit(), QRectF(local).translated(Edit()->mapToGlobal(QPointF())));
}

// Words and characters are found in the text around the offset, never by
// copying all of a long text.
QString LineEditorAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                               int* end) const {
    return Around(offset, type, start, end, &QAccessibleTextInterface::textBeforeOffset);
}

QString LineEditorAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                              int* end) const {
    return Around(offset, type, start, end, &QAccessibleTextInterface::textAfterOffset);
}

QString LineEditorAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                           int* end) const {
    return Around(offset, type, start, end, &QAccessibleTextInterface::textAtOffset);
}

int LineEditorAccessible::offsetAtPoint(const QPoint& point) const {
    return Edit()->cursorPositionAt(Edit()->mapFromGlobal(FromScreenPixels(Edit(), point)));
}

void LineEditorAccessible::scrollToSubstring(int start, int end) {
    Edit()->setCursorPosition(end);
    Edit()->setCursorPosition(start);
}

QString LineEditorAccessible::attributes(int offset, int* start, int* end) const {
    return NoAttributes(characterCount(), offset, start, end);
}

void LineEditorAccessible::replaceText(int start, int end, const QString& text) {
    if (start == end && text.isEmpty())
        return;
    LineEditor* edit = Edit();
    edit->setSelection(start, end - start);
    if (text.isEmpty())
        edit->del();
    else
        edit->insert(text);
}

// Characters, words and sentences are looked for in the text around the
// offset; lines and the whole text take all of it, as a line is all of it.
// Offset -2 stands for the cursor.
QString LineEditorAccessible::Around(int offset, QAccessible::TextBoundaryType type, int* start, int* end,
                                     Search search) const {
    constexpr int kReach = 2048;
    const QString& all = Edit()->text();
    if (offset == -2)
        offset = Edit()->cursorPosition();
    qsizetype from = 0;
    qsizetype to = all.size();
    if (type == QAccessible::CharBoundary || type == QAccessible::WordBoundary ||
        type == QAccessible::SentenceBoundary) {
        from = std::max<qsizetype>(0, qsizetype(offset) - kReach);
        to = std::min<qsizetype>(all.size(), qsizetype(offset) + kReach);
        KeepPairsWhole(all, &from, &to);
    }
    // A stretch that is the whole text shares it rather than copying it.
    const TextExcerpt excerpt(all.mid(from, to - from));
    const QString found = (excerpt.*search)(int(offset - from), type, start, end);
    if (*start >= 0)
        *start += int(from);
    if (*end >= 0)
        *end += int(from);
    return found;
}

void InstallLineEditorAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(&LineEditorFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace quendle::ui
