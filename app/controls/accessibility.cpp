// What screen readers are told of our controls beyond what the line editor
// tells of itself: the spin fields' values and limits, the buttons, the
// result panel with its notification, the form as a window, and the filter
// between the controls' accessibility events and the platform.
#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "button.h"
#include "editor/widget/line_editor_accessible.h"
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
    return ToScreenPixels(widget, local.translated(widget->mapToGlobal(QPointF())));
}

// Every control of ours: its extents in screen pixels.
class ControlAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QRect rect() const override { return ScreenRectOf(widget()); }
    // Finding the child at a point compares it with the children's extents,
    // so it is in screen pixels as well.
};

// A caption as it reads, as Qt's own buttons give it: the first "&" that
// marks the next character as the shortcut goes, and each "&&" stands for
// one "&".
QString WithoutMnemonic(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    bool marked = false;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const bool amp = caption[i] == u'&' && i + 1 < caption.size();
        if (amp && caption[i + 1] == u'&')
            ++i; // an escaped ampersand: keep one
        else if (amp && !marked) {
            marked = true;
            continue;
        }
        text += caption[i];
    }
    return text;
}

// A push button, pressed as a click would press it.
class ButtonAccessible : public ControlAccessible {
public:
    explicit ButtonAccessible(TButton* button) : ControlAccessible(button, QAccessible::Button) {}

    TButton* Button() const { return static_cast<TButton*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && Button()->accessibleName().isEmpty())
            return WithoutMnemonic(Button()->text());
        return ControlAccessible::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = ControlAccessible::state();
        s.pressed = Button()->isDown();
        return s;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (Button()->isEnabled())
            names << pressAction();
        return names << ControlAccessible::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction() && Button()->isEnabled())
            Button()->animateClick();
        else
            ControlAccessible::doAction(name);
    }
};

// A spin field: a spin box whose value is the field's Value and whose text is
// the line edit's. The value model decides what an edit through the
// assistive technology leaves in the field; a disabled field takes nothing.
class SpinEditAccessible : public LineEditorAccessible, public QAccessibleValueInterface {
public:
    explicit SpinEditAccessible(TSpinEdit* field)
        : LineEditorAccessible(field, QAccessible::SpinBox), reported_text_(field->Text()) {}

    TSpinEdit* Field() const { return static_cast<TSpinEdit*>(widget()); }

    // Whether screen readers have been told of the text the field shows: not
    // yet while the editor replaces it, which drops the selection first.
    bool TextReported() const { return reported_text_ == Field()->Text(); }
    void NoteTextReported() { reported_text_ = Field()->Text(); }

    // The arrow pair is part of the field, not a control of its own: a
    // screen reader steps the value through the value interface and the
    // increase and decrease actions.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return LineEditorAccessible::interface_cast(t);
    }

    // Actions: besides taking the focus, one step up or down, as the arrow
    // keys do.
    QStringList actionNames() const override {
        return LineEditorAccessible::actionNames() << increaseAction() << decreaseAction();
    }
    void doAction(const QString& name) override {
        if (name == increaseAction())
            Field()->Model().StepUp();
        else if (name == decreaseAction())
            Field()->Model().StepDown();
        else
            LineEditorAccessible::doAction(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == increaseAction())
            return {QKeySequence(Qt::Key_Up).toString()};
        if (name == decreaseAction())
            return {QKeySequence(Qt::Key_Down).toString()};
        return LineEditorAccessible::keyBindingsForAction(name);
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

private:
    // The text screen readers were last told of.
    QString reported_text_;
};

class PanelAccessible;

// What tells screen readers of a new result while the focus stays where it
// is. Orca presents a notification that is shown, wherever the focus is, as
// its name and its description; it ignores the text changes and name changes
// of a label without the focus. The notification is part of the panel and
// never drawn itself: it only appears to screen readers when a new result
// does, named as the panel is and describing the result.
class ResultNotice : public QAccessibleInterface {
public:
    explicit ResultNotice(TPanel* panel) : panel_(panel) {}

    bool isValid() const override { return panel_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return panel_ ? panel_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(panel_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!panel_)
            return {};
        if (t == QAccessible::Name)
            return parent()->text(QAccessible::Name);
        if (t == QAccessible::Description)
            return panel_->Caption();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return panel_ ? parent()->rect() : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = true;
        s.readOnly = true;
        return s;
    }

private:
    QPointer<TPanel> panel_;
};

// The result panel: a read-only text named by its accessible name, whose
// text is the caption. Orca speaks a focused label by its name alone and
// never its text; a read-only text is heard by both. It is no tab stop, but
// the arrow keys can give it the focus.
class PanelAccessible : public ControlAccessible, public UnselectableText {
public:
    explicit PanelAccessible(TPanel* panel)
        : ControlAccessible(panel, QAccessible::EditableText),
          notice_(QAccessible::registerAccessibleInterface(new ResultNotice(panel))) {}
    ~PanelAccessible() override { QAccessible::deleteAccessibleInterface(notice_); }

    TPanel* Panel() const { return static_cast<TPanel*>(widget()); }
    QAccessibleInterface* Notice() const { return QAccessible::accessibleInterface(notice_); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && Panel()->accessibleName().isEmpty())
            return Panel()->Caption();
        return ControlAccessible::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = ControlAccessible::state();
        s.focusable = true;
        s.readOnly = true;
        s.editable = false;
        return s;
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override { return index == 0 ? Notice() : nullptr; }
    int indexOfChild(const QAccessibleInterface* child) const override { return child == Notice() ? 0 : -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return ControlAccessible::interface_cast(t);
    }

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
        const QPoint local = Panel()->mapFromGlobal(FromScreenPixels(Panel(), point));
        if (!Panel()->contentsRect().contains(local))
            return -1;
        return line.OffsetAt(local.x() - Origin(line).x());
    }
    QString attributes(int offset, int* start, int* end) const override {
        return NoAttributes(characterCount(), offset, start, end);
    }

private:
    // Where the caption's line starts: centred both ways in the contents, as
    // the panel paints it.
    QPointF Origin(const LineGeometry& line) const {
        const QRect area = Panel()->contentsRect();
        const int height = QFontMetrics(Panel()->font()).height();
        return {area.left() + (area.width() - line.Width()) / 2, area.top() + (area.height() - height) / 2.0};
    }

    QAccessible::Id notice_;
};

QAccessibleInterface* ControlsFactory(const QString& class_name, QObject* object) {
    // A form is a top-level window; the stock interface of a plain widget
    // would call it a filler.
    if (class_name == QLatin1String(TForm::staticMetaObject.className()))
        return new ControlAccessible(static_cast<TForm*>(object), QAccessible::Window);
    if (class_name == QLatin1String(TSpinEdit::staticMetaObject.className()))
        return new SpinEditAccessible(static_cast<TSpinEdit*>(object));
    if (class_name == QLatin1String(TButton::staticMetaObject.className()))
        return new ButtonAccessible(static_cast<TButton*>(object));
    if (class_name == QLatin1String(TPanel::staticMetaObject.className()))
        return new PanelAccessible(static_cast<TPanel*>(object));
    return nullptr;
}

// The field whose focus screen readers were last told of.
QPointer<QObject> focus_announced;
QAccessible::UpdateHandler next_handler = nullptr;

// Whether a change of a spin field's selection is worth telling. The editor
// selects the whole text on entering before the focus is announced, and
// drops the selection when the text is replaced and when the focus leaves;
// screen readers would speak each as a selection of its own ("selected",
// "unselected") around the field's name or new value. A selection the user
// makes in the field, which has the focus, is told.
bool SelectionIsNews(TSpinEdit* field) {
    const auto* iface = dynamic_cast<SpinEditAccessible*>(QAccessible::queryAccessibleInterface(field));
    return field->hasFocus() && focus_announced == field && iface && iface->TextReported();
}

void PassOn(QAccessibleEvent* event);

// Sits between our controls and the platform's accessibility bridge: passes
// every event on but a spin field's selection changes that are no news, and
// follows a new caption of the result panel with its notification, so that
// the result is heard wherever the focus is.
void Deliver(QAccessibleEvent* event) {
    switch (event->type()) {
    case QAccessible::Focus:
        focus_announced = event->object();
        break;
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
        if (qobject_cast<TSpinEdit*>(event->object()))
            if (auto* iface = dynamic_cast<SpinEditAccessible*>(event->accessibleInterface()))
                iface->NoteTextReported();
        break;
    case QAccessible::TextSelectionChanged:
        if (auto* field = qobject_cast<TSpinEdit*>(event->object()); field && !SelectionIsNews(field))
            return;
        break;
    default:
        break;
    }
    PassOn(event);
    if (event->type() == QAccessible::TextUpdated && qobject_cast<TPanel*>(event->object()))
        if (auto* panel = dynamic_cast<PanelAccessible*>(event->accessibleInterface())) {
            QAccessibleEvent shown(panel->Notice(), QAccessible::ObjectShow);
            QAccessible::updateAccessibility(&shown);
        }
}

void PassOn(QAccessibleEvent* event) {
    if (next_handler) {
        next_handler(event);
        return;
    }
    // Without a handler Qt hands the event to the platform's bridge, which
    // it offers no other way to reach. This is safe when events nest: the
    // handler is down only while the bridge takes this one event, and what
    // is put back is what was found, so an event raised in between, or
    // inside Deliver before this call, leaves the handler as it was. An
    // event the bridge itself raised while it is down would reach the
    // bridge unfiltered, as it would without us; none is lost. Putting back
    // what was found, rather than Deliver, also keeps a handler installed
    // after ours that passes events on to it.
    const QAccessible::UpdateHandler found = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(found);
}

} // namespace

void InstallAccessibility() {
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    QAccessible::installFactory(&ControlsFactory);
    next_handler = QAccessible::installUpdateHandler(&Deliver);
}

} // namespace quendle::ui
