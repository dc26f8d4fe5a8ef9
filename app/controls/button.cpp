#include "button.h"

#include <QKeyEvent>
#include <QShortcut>

#include "form.h"

namespace quendle::ui {

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    // A plain window has no default button: Enter presses the focused one.
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT OnClick(this); });
}

void TButton::SetCancel(bool cancel) {
    if (cancel == Cancel())
        return;
    if (!cancel) {
        delete std::exchange(cancel_, nullptr);
        return;
    }
    // A plain Esc only: with Shift, Ctrl or Alt held it is another key.
    cancel_ = new QShortcut(QKeySequence(Qt::Key_Escape), window(), nullptr, nullptr, Qt::WindowShortcut);
    connect(cancel_, &QShortcut::activated, this, [this] {
        if (isEnabled() && isVisible())
            click();
    });
}

int TButton::TabOrder() const {
    const TForm* form = FormOf(this);
    return form ? form->TabOrderOf(this) : -1;
}

void TButton::SetTabOrder(int order) {
    if (TForm* form = FormOf(this))
        form->SetTabOrderOf(this, order);
}

void TButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    if (NavigateByArrow(this, event))
        return;
    QPushButton::keyPressEvent(event);
}

bool NavigateByArrow(QWidget* control, const QKeyEvent* event) {
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier)
        return false;
    bool forward;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        forward = true;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        forward = false;
        break;
    default:
        return false;
    }
    TForm* form = FormOf(control);
    if (!form)
        return false;
    form->FocusNeighbour(control, forward);
    return true;
}

} // namespace quendle::ui
