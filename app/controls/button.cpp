// The push button: pressed by Enter and Space, by Esc for a Cancel button,
// and left by the arrow keys for its neighbours in tab order.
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

void TButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    if (NavigateByArrow(this, event))
        return;
    QPushButton::keyPressEvent(event);
}

} // namespace quendle::ui
