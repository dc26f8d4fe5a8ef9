#include "panel.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "accessibility.h"
#include "button.h"
#include "form.h"

namespace quendle::ui {

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setBackgroundRole(QPalette::Button);
    setForegroundRole(QPalette::ButtonText);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void TPanel::SetCaption(const QString& caption) {
    if (caption == caption_)
        return;
    const QString previous = std::exchange(caption_, caption);
    update();
    AnnounceCaption(this, previous);
}

int TPanel::TabOrder() const {
    const TForm* form = FormOf(this);
    return form ? form->TabOrderOf(this) : -1;
}

void TPanel::SetTabOrder(int order) {
    if (TForm* form = FormOf(this))
        form->SetTabOrderOf(this, order);
}

void TPanel::CopyCaption() const {
    QGuiApplication::clipboard()->setText(caption_);
}

void TPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setClipRect(area);
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, caption_);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = area.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void TPanel::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopyCaption();
        return;
    }
    if (NavigateByArrow(this, event))
        return;
    QFrame::keyPressEvent(event);
}

void TPanel::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(QIcon::fromTheme(QStringLiteral("edit-copy")), tr("&Copy"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(!caption_.isEmpty());
    connect(copy, &QAction::triggered, this, &TPanel::CopyCaption);
    menu.exec(event->globalPos());
}

} // namespace quendle::ui
