// A top-level window laid out in pixels from a stored description. It keeps
// its controls' tab order, places its outer frame (caption bar and borders
// included) where the description says, and scales the layout when the
// display's setting differs from the one the layout was made for.
//
// Beside it, what every control of a form shares: its place in the form's
// tab order (TTabOrdered) and the arrow keys' moves along it.
#pragma once

#include <QWidget>

class QKeyEvent;

#include <vector>

namespace quendle::ui {

class TForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QString FontName READ FontName WRITE SetFontName)
    Q_PROPERTY(int FontHeight READ FontHeight WRITE SetFontHeight)
    Q_PROPERTY(int PixelsPerInch READ PixelsPerInch WRITE SetPixelsPerInch)
    Q_PROPERTY(int TextHeight READ TextHeight WRITE SetTextHeight)

public:
    explicit TForm(QWidget* parent = nullptr);

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    // The outer frame's position and size, in the layout's pixels.
    int Left() const { return left_; }
    void SetLeft(int v) { left_ = v; }
    int Top() const { return top_; }
    void SetTop(int v) { top_ = v; }
    int Width() const { return width_; }
    void SetWidth(int v) { width_ = v; }
    int Height() const { return height_; }
    void SetHeight(int v) { height_ = v; }
    QString FontName() const { return font_name_; }
    void SetFontName(const QString& name);
    // Negative: the character height in pixels, as the layout's display shows it.
    int FontHeight() const { return font_height_; }
    void SetFontHeight(int height);
    int PixelsPerInch() const { return pixels_per_inch_; }
    void SetPixelsPerInch(int v) { pixels_per_inch_ = v; }
    int TextHeight() const { return text_height_; }
    void SetTextHeight(int v) { text_height_ = v; }

    // Called once the stored description has been applied: fits the font and
    // the layout to the display.
    void Loaded();
    // The factor the layout was scaled by, in display pixels (1 on the display
    // it was made for).
    double Scale() const { return scale_; }

    // Tab order: setting a control's order moves it to that place in the list.
    void SetTabOrderOf(QWidget* control, int order);
    int TabOrderOf(const QWidget* control) const;
    // Moves the focus from `from` to the next (or previous) enabled control in
    // tab order, wrapping, tab stop or not. Used by the arrow keys on buttons
    // and the panel.
    void FocusNeighbour(QWidget* from, bool forward);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ApplyFont();
    double DisplayPixelsPerInch() const;
    void FitOuterSize();
    // The client size that shows every control whole.
    QSize ControlsExtent() const;

    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    QString font_name_;
    int font_height_ = 0;
    int pixels_per_inch_ = 96;
    int text_height_ = 13;
    double scale_ = 1.0;
    bool placed_ = false;
    std::vector<QWidget*> tab_order_;
};

// The form a control belongs to, or null while it has none.
TForm* FormOf(const QWidget* control);

// A control's TabOrder property: its place in its form's tab order, which
// the form keeps (-1 while the control has no form). A control derives from
// this beside its widget class and declares the property with these two.
template <class Control>
class TTabOrdered {
public:
    int TabOrder() const {
        const auto* self = static_cast<const Control*>(this);
        const TForm* form = FormOf(self);
        return form ? form->TabOrderOf(self) : -1;
    }
    void SetTabOrder(int order) {
        auto* self = static_cast<Control*>(this);
        if (TForm* form = FormOf(self))
            form->SetTabOrderOf(self, order);
    }
};

// Right and Down move the focus to the control after `control` in its
// form's tab order, Left and Up to the one before, for every control that
// hands the arrow keys to its window. Returns whether it moved.
bool NavigateByArrow(QWidget* control, const QKeyEvent* event);

} // namespace quendle::ui
