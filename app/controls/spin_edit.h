// The spin field: TSpinEdit, a line editor that shows a value model, with
// its pair of arrow buttons (TSpinButton), each of which repeats its step
// while held down (TTimerSpeedButton).
#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>

#include <cstdint>

#include "editor/widget/line_editor.h"
#include "form.h"
#include "logic/spin_edit_model.h"

class QTimer;

namespace quendle::ui {

// One arrow button of a spin field. It reacts to the left mouse button only:
// it steps once when the button is released over it, and while it is held
// down under the pointer it also steps after 400 ms and then every 100 ms.
class TTimerSpeedButton : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFirstRepeatMs = 400;
    static constexpr int kRepeatMs = 100;

    TTimerSpeedButton(const QString& bitmap, QWidget* parent);

    // How long after the press the repeat's step `n` is due (0: the first).
    static constexpr qint64 DueMs(qint64 n) { return kFirstRepeatMs + n * kRepeatMs; }

    bool IsDown() const { return down_; }

Q_SIGNALS:
    void Pressed();
    void Step();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What tests drive (spin_edit_p.h).
    friend class TTimerSpeedButtonTestAccess;

    bool UnderPointer() const { return rect().contains(pointer_); }
    void TimerFired();
    // One step of the repeat, as the timer gives it once the step is due.
    void RepeatTick();

    // Decoded when first painted, after the window is on the screen.
    QString bitmap_name_;
    QPixmap bitmap_;
    QTimer* timer_;
    // Time since the press, and the step on the schedule that comes next.
    QElapsedTimer held_;
    qint64 next_step_ = 0;
    QPoint pointer_;
    bool down_ = false;
};

// The vertical pair of arrow buttons, up above down.
class TSpinButton : public QWidget {
    Q_OBJECT

public:
    explicit TSpinButton(QWidget* parent);
    TTimerSpeedButton* UpButton() const { return up_; }
    TTimerSpeedButton* DownButton() const { return down_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TTimerSpeedButton* up_;
    TTimerSpeedButton* down_;
};

// A numeric spin field: a line editor with a pair of arrow buttons inside its
// right edge, showing a value model. The model holds the text, the limits and
// the enabled flag; the editor only shows them and hands the user's edits
// back to it.
class TSpinEdit : public LineEditor, public TTabOrdered<TSpinEdit> {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool EditorEnabled READ EditorEnabled WRITE SetEditorEnabled)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)
    Q_PROPERTY(int Value READ Value WRITE SetValue)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    // The arrow pair's width, its inset from the right edge, how much shorter
    // than the field it is, and the gap between the editing area and the pair.
    static constexpr int kButtonWidth = 15;
    static constexpr int kButtonInset = 5;
    static constexpr int kButtonShorter = 5;
    static constexpr int kEditGap = 2;

    explicit TSpinEdit(QWidget* parent = nullptr);

    quendle::TSpinEditModel& Model() { return model_; }
    const quendle::TSpinEditModel& Model() const { return model_; }

    bool Enabled() const { return model_.Enabled(); }
    void SetEnabled(bool v) { model_.SetEnabled(v); }
    bool EditorEnabled() const { return model_.EditorEnabled(); }
    void SetEditorEnabled(bool v);
    int MaxValue() const { return model_.MaxValue(); }
    void SetMaxValue(int v) { model_.SetMaxValue(v); }
    int MinValue() const { return model_.MinValue(); }
    void SetMinValue(int v) { model_.SetMinValue(v); }
    int Increment() const { return model_.Increment(); }
    void SetIncrement(int v) { model_.SetIncrement(v); }
    int Value() const { return model_.Value(); }
    void SetValue(int v) { model_.SetValue(v); }
    QString Text() const { return LineEditor::text(); }
    void SetText(const QString& text) { model_.SetText(text.toStdString()); }

    TSpinButton* Button() const { return button_; }
    // Whether a typed character gets into the field: "+", "-", the digits, the
    // locale's decimal separator and control characters other than Enter.
    static bool Accepts(QChar c);

Q_SIGNALS:
    void OnChange(QObject* Sender);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The model decides what the field shows and whether it is enabled:
    // writing either past it would leave the two apart, so the text goes in
    // through SetText and the flag through SetEnabled, which the model hears,
    // and the text is read as Text(), the one spelling of each.
    using LineEditor::setText;
    using LineEditor::text;
    using QWidget::setEnabled;

    // Puts the model's text, enabled flag and editability into the field,
    // where they differ, whenever the model changes.
    void ApplyModel();
    // Tells screen readers of a value or limits other than those last told.
    void ReportValue();
    void PlaceButton();
    void EnterFromButton();

    struct Reported {
        std::int32_t value, min, max;
        bool operator==(const Reported&) const = default;
    };

    quendle::TSpinEditModel model_;
    TSpinButton* button_;
    Reported reported_;
};

} // namespace quendle::ui
