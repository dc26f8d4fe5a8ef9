// A push button. Enter and Space press it when it has the focus, the arrow
// keys move the focus to its neighbours in tab order, and a Cancel button is
// also pressed by Esc from anywhere in its window.
#pragma once

#include <QPushButton>

#include "form.h"

class QShortcut;

namespace quendle::ui {

class TButton : public QPushButton, public TTabOrdered<TButton> {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)

public:
    explicit TButton(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Cancel() const { return cancel_ != nullptr; }
    void SetCancel(bool cancel);

Q_SIGNALS:
    void OnClick(QObject* Sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QShortcut* cancel_ = nullptr;
};

} // namespace quendle::ui
