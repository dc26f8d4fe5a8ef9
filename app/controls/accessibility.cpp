#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "form.h"
#include "panel.h"
#include "spin_edit.h"

namespace quendle::ui {

namespace {

// The x positions of the caret before each character of a single line of
// text, as Qt lays it out in `font`, measured from the line's start.
class LineGeometry {
public:
    LineGeometry(const QString& text, const QFont& font) : layout_(text, font) {
        layout_.beginLayout();
        line_ = layout_.createLine();
        layout_.endLayout();
    }
    double XOf(int offset) const { return line_.isValid() ? line_.cursorToX(offset) : 0.0; }
    int OffsetAt(double x) const { return line_.isValid() ? line_.xToCursor(x) : 0; }
    double Width() const { return line_.isValid() ? line_.naturalTextWidth() : 0.0; }

private:
    QTextLayout layout_;
    QTextLine line_;
};

// The screen rectangle of the character at `offset` of a line of `length`
// characters laid out in the widget's font, whose caret before character 0
// sits at `origin` (widget coordinates).
QRect CharacterRect(const QWidget* widget, const LineGeometry& line, qsizetype length, int offset, QPointF origin) {
    if (offset < 0 || offset >= length)
        return {};
    const double left = line.XOf(offset);
    const double right = line.XOf(offset + 1);
    const QRectF local(origin.x() + std::min(left, right), origin.y(), std::abs(right - left),
                       QFontMetrics(widget->font()).height());
    const QRect r = local.toAlignedRect();
    return QRect(widget->mapToGlobal(r.topLeft()), r.size());
}

// A spin field: a spin box whose value is the field's Value and whose text is
// the line edit's. Edits made through the assistive technology go through the
// line edit like the user's own typing or pasting, so the value model decides
// what it takes; a disabled field takes nothing.
class SpinEditAccessible : public QAccessibleWidget,
                           public QAccessibleValueInterface,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit SpinEditAccessible(TSpinEdit* field) : QAccessibleWidget(field, QAccessible::SpinBox), shown_(Current()) {}

    TSpinEdit* Field() const { return static_cast<TSpinEdit*>(widget()); }

    // Whether the value or the limits differ from what was last reported;
    // remembers the present ones.
    bool TakeChange() {
        const Shown now = Current();
        const bool changed = now != shown_;
        shown_ = now;
        return changed;
    }

    // The arrow pair is part of the field, not a control of its own: a
    // screen reader steps the value through the value interface and the
    // increase and decrease actions.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return Field()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !Field()->isReadOnly();
        s.readOnly = Field()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        switch (t) {
        case QAccessible::ValueInterface:
            return static_cast<QAccessibleValueInterface*>(this);
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface*>(this);
        default:
            return QAccessibleWidget::interface_cast(t);
        }
    }

    // Actions: besides taking the focus, one step up or down, as the arrow
    // keys do.
    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
    }
    void doAction(const QString& name) override {
        if (name == increaseAction())
            Field()->Model().StepUp();
        else if (name == decreaseAction())
            Field()->Model().StepDown();
        else
            QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == increaseAction())
            return {QKeySequence(Qt::Key_Up).toString()};
        if (name == decreaseAction())
            return {QKeySequence(Qt::Key_Down).toString()};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

    // Value: the number the rules read, which the limits do not bound.
    QVariant currentValue() const override { return Field()->Value(); }
    QVariant minimumValue() const override { return Field()->MinValue(); }
    QVariant maximumValue() const override { return Field()->MaxValue(); }
    QVariant minimumStepSize() const override { return Field()->Increment(); }
    void setCurrentValue(const QVariant& value) override {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok || !std::isfinite(v) || !Field()->Enabled())
            return;
        using limits = std::numeric_limits<std::int32_t>;
        const double bounded = std::clamp(std::round(v), double(limits::min()), double(limits::max()));
        Field()->SetValue(static_cast<std::int32_t>(bounded));
    }

    // Text: what the field shows.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index == 0 && Field()->hasSelectedText()) {
            *start = Field()->selectionStart();
            *end = Field()->selectionEnd();
        }
    }
    int selectionCount() const override { return Field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0)
            Field()->deselect();
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0)
            Field()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return Field()->cursorPosition(); }
    void setCursorPosition(int position) override { Field()->setCursorPosition(position); }
    QString text(int start, int end) const override {
        if (start > end)
            return {};
        return Field()->text().mid(start, end - start);
    }
    int characterCount() const override { return int(Field()->text().size()); }
    QRect characterRect(int offset) const override {
        // The line edit tells where its caret is, scrolled and aligned; the
        // other characters lie at their distance from the caret.
        const QLineEdit* edit = Field();
        const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const LineGeometry line(edit->text(), edit->font());
        const double start = caret.center().x() - line.XOf(edit->cursorPosition());
        return CharacterRect(edit, line, edit->text().size(), offset, QPointF(start, caret.top()));
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Field()->cursorPositionAt(Field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int end) override {
        Field()->setCursorPosition(end);
        Field()->setCursorPosition(start);
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

    // Editable text: the same as selecting and typing or pasting.
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        if (start == end && text.isEmpty())
            return;
        TSpinEdit* field = Field();
        field->setSelection(start, end - start);
        if (text.isEmpty())
            field->del();
        else
            field->insert(text);
    }

private:
    struct Shown {
        std::int32_t value, min, max;
        bool operator==(const Shown&) const = default;
    };
    Shown Current() const { return {Field()->Value(), Field()->MinValue(), Field()->MaxValue()}; }

    // What screen readers were last told of.
    Shown shown_;
};

// The result panel: a static text named by its accessible name, whose text
// is the caption. It is no tab stop, but the arrow keys can give it the focus.
class PanelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PanelAccessible(TPanel* panel) : QAccessibleWidget(panel, QAccessible::StaticText) {}

    TPanel* Panel() const { return static_cast<TPanel*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && Panel()->accessibleName().isEmpty())
            return Panel()->Caption();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        s.readOnly = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The caption cannot be selected and has no caret.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        if (start > end)
            return {};
        return Panel()->Caption().mid(start, end - start);
    }
    int characterCount() const override { return int(Panel()->Caption().size()); }
    QRect characterRect(int offset) const override {
        const LineGeometry line(Panel()->Caption(), Panel()->font());
        return CharacterRect(Panel(), line, Panel()->Caption().size(), offset, Origin(line));
    }
    int offsetAtPoint(const QPoint& point) const override {
        const LineGeometry line(Panel()->Caption(), Panel()->font());
        const QPoint local = Panel()->mapFromGlobal(point);
        if (!Panel()->contentsRect().contains(local))
            return -1;
        return line.OffsetAt(local.x() - Origin(line).x());
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    // Where the caption's line starts: centred both ways in the contents, as
    // the panel paints it.
    QPointF Origin(const LineGeometry& line) const {
        const QRect area = Panel()->contentsRect();
        const int height = QFontMetrics(Panel()->font()).height();
        return {area.left() + (area.width() - line.Width()) / 2, area.top() + (area.height() - height) / 2.0};
    }
};

QAccessibleInterface* ControlsFactory(const QString& class_name, QObject* object) {
    // A form is a top-level window; the stock interface of a plain widget
    // would call it a filler.
    if (class_name == QLatin1String(TForm::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<TForm*>(object), QAccessible::Window);
    if (class_name == QLatin1String(TSpinEdit::staticMetaObject.className()))
        return new SpinEditAccessible(static_cast<TSpinEdit*>(object));
    if (class_name == QLatin1String(TPanel::staticMetaObject.className()))
        return new PanelAccessible(static_cast<TPanel*>(object));
    return nullptr;
}

} // namespace

void InstallAccessibility() {
    QAccessible::installFactory(&ControlsFactory);
}

void AnnounceValue(TSpinEdit* field) {
    if (!QAccessible::isActive())
        return;
    auto* iface = dynamic_cast<SpinEditAccessible*>(QAccessible::queryAccessibleInterface(field));
    if (!iface || !iface->TakeChange())
        return;
    QAccessibleValueChangeEvent changed(field, field->Value());
    QAccessible::updateAccessibility(&changed);
}

void AnnounceCaption(TPanel* panel, const QString& previous) {
    if (!QAccessible::isActive())
        return;
    // Screen readers follow the text that changed, and re-read a label whose
    // name event arrives, so a new result is heard either way.
    QAccessibleTextUpdateEvent text_changed(panel, 0, previous, panel->Caption());
    QAccessible::updateAccessibility(&text_changed);
    QAccessibleEvent name_changed(panel, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name_changed);
}

} // namespace quendle::ui
