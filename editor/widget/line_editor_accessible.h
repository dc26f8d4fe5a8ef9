// What screen readers see of the line-editing control: an editable text with
// its caret, selection and characters' extents, edited the way the user edits
// it. The control installs it itself (InstallLineEditorAccessible, declared
// with LineEditor), so every LineEditor has it; controls built on the editor
// derive from it to add what is their own. Beside it, what other controls'
// accessible interfaces share with it: extents in the screen's own pixels,
// and the text interface of a text without a caret.
#pragma once

#include <QAccessibleWidget>
#include <QRect>

class QWidget;

namespace quendle::ui {

class LineEditor;

// Assistive technologies work in the screen's own pixels, Qt's widgets in
// logical ones, which a scaled display makes larger. Qt keeps a screen's
// origin where the screen has it and scales the distances from there; its
// AT-SPI bridge passes our rectangles and points on as they are.
QRect ToScreenPixels(const QWidget* widget, const QRectF& logical);
QPoint FromScreenPixels(const QWidget* widget, QPoint point);
// A widget's extents in screen pixels; empty while it is hidden.
QRect ScreenRectOf(const QWidget* widget);

// A text without attributes, as one run over the whole of it: screen readers
// read a line in runs of equal attributes, and an empty run would leave it
// unread. An offset outside the text has an empty run.
QString NoAttributes(int count, int offset, int* start, int* end);

// A text that has no caret and cannot be selected. Its words and sentences
// are found as Qt's own text interface finds them, except at the text's end,
// where Qt 6.4 never ends its search.
class UnselectableText : public QAccessibleTextInterface {
public:
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override;
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}
};

// A line editor's text as the user sees and edits it. Edits made through the
// assistive technology go through the editor like the user's own typing or
// pasting.
class LineEditorAccessible : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
public:
    explicit LineEditorAccessible(LineEditor* edit, QAccessible::Role role = QAccessible::EditableText);

    LineEditor* Edit() const;

    QRect rect() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // Text: what the editor shows.
    void selection(int index, int* start, int* end) const override;
    int selectionCount() const override;
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override;
    void setSelection(int index, int start, int end) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int start, int end) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int start, int end) override;
    QString attributes(int offset, int* start, int* end) const override;

    // Editable text: the same as selecting and typing or pasting.
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override;

private:
    using Search = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*) const;
    QString Around(int offset, QAccessible::TextBoundaryType type, int* start, int* end, Search search) const;
};

} // namespace quendle::ui
