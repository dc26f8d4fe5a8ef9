// The spin field and its arrow buttons: the model shown in the editor, the
// typed characters it accepts, and the repeat of a held arrow.
#include "spin_edit.h"

#include <QAccessible>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>
#include <limits>

#include "beep.h"
#include "form.h"
#include "resources.h"

namespace quendle::ui {

TTimerSpeedButton::TTimerSpeedButton(const QString& bitmap, QWidget* parent)
    : QWidget(parent), bitmap_name_(bitmap), timer_(new QTimer(this)) {
    setFocusPolicy(Qt::NoFocus);
    timer_->setObjectName(QStringLiteral("repeatTimer"));
    // Every step is timed from the press, never from the step before, so
    // lateness does not add up; and a precise timer, since Qt's default one
    // may fire up to 5% early and a step must never come before its time.
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &TTimerSpeedButton::TimerFired);
}

void TTimerSpeedButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || down_) {
        event->ignore();
        return;
    }
    pointer_ = event->position().toPoint();
    down_ = true;
    held_.start();
    next_step_ = 0;
    Q_EMIT Pressed();
    timer_->start(kFirstRepeatMs);
    update();
}

void TTimerSpeedButton::mouseMoveEvent(QMouseEvent* event) {
    const bool was_under = UnderPointer();
    pointer_ = event->position().toPoint();
    if (down_ && was_under != UnderPointer())
        update();
}

void TTimerSpeedButton::TimerFired() {
    if (!down_)
        return;
    const qint64 now = held_.elapsed();
    if (now < DueMs(next_step_)) {
        // Even a precise timer may wake a moment early: wait for the rest.
        timer_->start(int(DueMs(next_step_) - now));
        return;
    }
    RepeatTick();
}

void TTimerSpeedButton::RepeatTick() {
    if (!down_) {
        timer_->stop();
        return;
    }
    const qint64 now = held_.elapsed();
    // The next step is the first on the schedule still ahead: steps a busy
    // machine held up are dropped rather than made up for in a burst.
    ++next_step_;
    if (now >= kFirstRepeatMs)
        next_step_ = std::max(next_step_, (now - kFirstRepeatMs) / kRepeatMs + 1);
    timer_->start(int(std::min<qint64>(DueMs(next_step_) - now, std::numeric_limits<int>::max())));
    if (UnderPointer())
        Q_EMIT Step();
}

void TTimerSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !down_) {
        event->ignore();
        return;
    }
    timer_->stop();
    down_ = false;
    pointer_ = event->position().toPoint();
    update();
    if (UnderPointer())
        Q_EMIT Step();
}

void TTimerSpeedButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A button disabled while held never hears of the release: let go of it
    // now, or its repeat would run on once the field is enabled again.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && down_) {
        timer_->stop();
        down_ = false;
        update();
    }
}

void TTimerSpeedButton::paintEvent(QPaintEvent*) {
    if (bitmap_.isNull())
        bitmap_ = ResourcePixmap(bitmap_name_);
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    const bool sunken = down_ && UnderPointer();
    option.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
    // The bitmap gives the arrow's shape; its colour comes from the palette, so
    // it is greyed when disabled and light on a dark theme.
    QPixmap pixmap(bitmap_.size());
    pixmap.setDevicePixelRatio(bitmap_.devicePixelRatio());
    pixmap.fill(Qt::transparent);
    {
        QPainter tint(&pixmap);
        tint.drawPixmap(0, 0, bitmap_);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(pixmap.rect(), palette().color(QPalette::ButtonText));
    }
    QRect target(QPoint(), pixmap.deviceIndependentSize().toSize());
    target.moveCenter(rect().center());
    if (sunken)
        target.translate(1, 1);
    painter.drawPixmap(target, pixmap);
}

TSpinButton::TSpinButton(QWidget* parent)
    : QWidget(parent), up_(new TTimerSpeedButton(QStringLiteral(":/SPINUP"), this)),
      down_(new TTimerSpeedButton(QStringLiteral(":/SPINDOWN"), this)) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    // The arrows take the left button only, and any other button on them does
    // nothing at all: it must not fall through to the field underneath, whose
    // line edit would paste the selection on a middle click or open its menu.
    setAttribute(Qt::WA_NoMousePropagation);
    setContextMenuPolicy(Qt::PreventContextMenu);
    up_->setObjectName(QStringLiteral("upButton"));
    down_->setObjectName(QStringLiteral("downButton"));
}

void TSpinButton::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

TSpinEdit::TSpinEdit(QWidget* parent)
    : LineEditor(parent), button_(new TSpinButton(this)), reported_{Value(), MinValue(), MaxValue()} {
    button_->setObjectName(QStringLiteral("spinButton"));
    // Qt gives a click focus to the nearest ancestor that takes it, whichever
    // button and whatever widget inside was clicked, so a right or middle
    // click on the arrows would move the focus into the field. The field
    // takes the focus on a click itself instead: in the editing area for any
    // button, and from the arrows on the left button only.
    setFocusPolicy(Qt::TabFocus);
    model_.OnShow = [this] { ApplyModel(); };
    model_.OnChange = [this](quendle::TSpinEditModel*) { Q_EMIT OnChange(this); };
    connect(this, &LineEditor::textEdited, this, [this](const QString& text) {
        model_.UserSetText(text.toStdString());
        ApplyModel(); // a refused edit puts the model's text back
    });
    connect(button_->UpButton(), &TTimerSpeedButton::Pressed, this, &TSpinEdit::EnterFromButton);
    connect(button_->DownButton(), &TTimerSpeedButton::Pressed, this, &TSpinEdit::EnterFromButton);
    connect(button_->UpButton(), &TTimerSpeedButton::Step, this, [this] { model_.StepUp(); });
    connect(button_->DownButton(), &TTimerSpeedButton::Step, this, [this] { model_.StepDown(); });
    ApplyModel();
    PlaceButton();
}

void TSpinEdit::SetEditorEnabled(bool v) {
    model_.SetEditorEnabled(v);
    ApplyModel();
}

bool TSpinEdit::Accepts(QChar c) {
    if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-')
        return true;
    if (QLocale().decimalPoint().contains(c))
        return true;
    return c.category() == QChar::Other_Control && c != u'\r';
}

void TSpinEdit::ApplyModel() {
    const QString shown = QString::fromStdString(model_.Text());
    if (text() != shown)
        setText(shown);
    if (isEnabled() != model_.Enabled())
        QWidget::setEnabled(model_.Enabled());
    if (isReadOnly() == model_.EditorEnabled())
        setReadOnly(!model_.EditorEnabled());
    ReportValue();
}

void TSpinEdit::ReportValue() {
    // Screen readers hear of a new value or new limits, once each: the
    // model tells the field of every change, most of which move neither.
    if (!QAccessible::isActive())
        return;
    const Reported now{Value(), MinValue(), MaxValue()};
    if (now == reported_)
        return;
    reported_ = now;
    QAccessibleValueChangeEvent changed(this, now.value);
    QAccessible::updateAccessibility(&changed);
}

void TSpinEdit::EnterFromButton() {
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
}

void TSpinEdit::mousePressEvent(QMouseEvent* event) {
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    LineEditor::mousePressEvent(event);
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        if (event->key() == Qt::Key_Up)
            model_.StepUp();
        else
            model_.StepDown();
        event->accept();
        return;
    }
    // Only keys that would type a character are filtered; shortcuts such as
    // Ctrl+V reach the line edit, so pasting stays unfiltered. The line edit
    // takes Ctrl and Ctrl+Shift as shortcuts but types the text of a key
    // pressed with Alt, AltGr (Ctrl+Alt) or Meta, so those are filtered too.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool typing = modifiers != Qt::ControlModifier && modifiers != (Qt::ControlModifier | Qt::ShiftModifier);
    if (typing && !event->text().isEmpty()) {
        const QString text = event->text();
        if (!std::all_of(text.begin(), text.end(), &TSpinEdit::Accepts)) {
            Beep();
            event->accept();
            return;
        }
    }
    LineEditor::keyPressEvent(event);
}

void TSpinEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (!std::all_of(commit.begin(), commit.end(), &TSpinEdit::Accepts)) {
        Beep();
        QInputMethodEvent without_commit(event->preeditString(), event->attributes());
        LineEditor::inputMethodEvent(&without_commit);
        return;
    }
    LineEditor::inputMethodEvent(event);
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    // Only a move of the focus within the window leaves the field: switching
    // to another window or opening the context menu does not.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        model_.Leave();
    LineEditor::focusOutEvent(event);
}

void TSpinEdit::resizeEvent(QResizeEvent* event) {
    LineEditor::resizeEvent(event);
    PlaceButton();
}

void TSpinEdit::PlaceButton() {
    const int x = width() - kButtonInset - kButtonWidth;
    const int h = height() - kButtonShorter;
    button_->setGeometry(x, (height() - h) / 2, kButtonWidth, h);
    // The editing area ends kEditGap pixels short of the pair.
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const int margin = contents.right() + 1 - (x - kEditGap);
    setTextMargins(0, 0, std::max(0, margin), 0);
}

} // namespace quendle::ui
