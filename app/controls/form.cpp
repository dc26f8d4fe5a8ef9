// The top-level window from its stored description: its frame placed and
// scaled, its controls' tab order and the arrow keys' moves along it.
#include "form.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace quendle::ui {

namespace {

int ScaleBy(int v, double factor) {
    return static_cast<int>(std::lround(v * factor));
}

} // namespace

TForm* FormOf(const QWidget* control) {
    return control ? qobject_cast<TForm*>(control->window()) : nullptr;
}

TForm::TForm(QWidget* parent) : QWidget(parent) {
    // The window's colour is the palette's button face, so a dark desktop
    // theme gives a dark window.
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

void TForm::SetFontName(const QString& name) {
    font_name_ = name;
    ApplyFont();
}

void TForm::SetFontHeight(int height) {
    font_height_ = height;
    ApplyFont();
}

double TForm::DisplayPixelsPerInch() const {
    // Qt hands a display's setting to widgets as a device pixel ratio over a
    // logical 96 dpi; the layout's pixels are the display's own.
    return logicalDpiY() * devicePixelRatioF();
}

void TForm::ApplyFont() {
    if (font_name_.isEmpty() && font_height_ == 0)
        return;
    QFont f = font();
    if (!font_name_.isEmpty()) {
        // Where the stored face is missing the desktop's sans-serif stands in.
        // A missing face is not asked for at all: that would send Qt on a
        // search for stand-ins costing more than the rest of the start-up's
        // font work, only to end at the same sans-serif.
        static const QStringList installed = QFontDatabase::families();
        if (installed.contains(font_name_, Qt::CaseInsensitive))
            f.setFamilies({font_name_, QStringLiteral("sans-serif")});
        else
            f.setFamilies({QStringLiteral("sans-serif")});
        f.setStyleHint(QFont::SansSerif);
    }
    if (font_height_ != 0) {
        // The character height grows with the display's pixels per inch,
        // rounded to whole display pixels.
        const int display_pixels =
            std::max(1, ScaleBy(std::abs(font_height_), DisplayPixelsPerInch() / pixels_per_inch_));
        if (devicePixelRatioF() == 1.0)
            f.setPixelSize(display_pixels);
        else
            f.setPointSizeF(display_pixels / devicePixelRatioF() * 72.0 / logicalDpiY());
    }
    setFont(f);
    // Qt lays every new line edit out once in the application's font before
    // it takes the window's; with the window's font as the application's
    // from the start, the desktop's default font is not loaded just for
    // that. Menus keep the desktop's font.
    static const QFont desktop_font = QApplication::font();
    if (QApplication::font() != f) {
        QApplication::setFont(f);
        QApplication::setFont(desktop_font, "QMenu");
    }
}

void TForm::Loaded() {
    ApplyFont();
    scale_ = 1.0;
    if (DisplayPixelsPerInch() != pixels_per_inch_) {
        // On another display setting the font has already grown with the
        // display; the layout follows the font's measured height, in display
        // pixels, and is then expressed in Qt's logical pixels.
        const double text_height = std::round(QFontMetricsF(font()).height() * devicePixelRatioF());
        scale_ = text_height / text_height_;
        const double logical = scale_ / devicePixelRatioF();
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const QRect g = child->geometry();
            child->setGeometry(ScaleBy(g.x(), logical), ScaleBy(g.y(), logical), ScaleBy(g.width(), logical),
                               ScaleBy(g.height(), logical));
        }
        width_ = ScaleBy(width_, logical);
        height_ = ScaleBy(height_, logical);
    }
    // The window starts large enough for its controls; the user may make it
    // smaller, and then it clips them, as any window does.
    resize(QSize(width_, height_).expandedTo(ControlsExtent()));
    // The position is a point on the screen, in the display's own pixels.
    move(ScaleBy(left_, 1 / devicePixelRatioF()), ScaleBy(top_, 1 / devicePixelRatioF()));
}

QSize TForm::ControlsExtent() const {
    QRect extent;
    for (const QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        extent |= child->geometry();
    return {extent.right() + 1, extent.bottom() + 1};
}

void TForm::FitOuterSize() {
    if (placed_ || !isVisible() || !windowHandle())
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull())
        return; // no frame known yet, or none at all: the client is the outer size
    placed_ = true;
    const QSize client(width_ - frame.left() - frame.right(), height_ - frame.top() - frame.bottom());
    // A thick frame leaves less of the stored outer size to the client than
    // the controls need; then the window starts larger instead of cutting
    // them.
    resize(client.expandedTo(ControlsExtent()));
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FitOuterSize();
}

bool TForm::event(QEvent* event) {
    const bool result = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
    case QEvent::UpdateRequest:
        // The window manager tells the frame's size only once the window is
        // mapped; fit the outer size as soon as it is known.
        FitOuterSize();
        break;
    default:
        break;
    }
    return result;
}

void TForm::SetTabOrderOf(QWidget* control, int order) {
    std::erase(tab_order_, control);
    const auto at = std::clamp<std::ptrdiff_t>(order, 0, std::ssize(tab_order_));
    tab_order_.insert(tab_order_.begin() + at, control);
    for (std::size_t i = 0; i + 1 < tab_order_.size(); ++i)
        QWidget::setTabOrder(tab_order_[i], tab_order_[i + 1]);
}

int TForm::TabOrderOf(const QWidget* control) const {
    const auto it = std::find(tab_order_.begin(), tab_order_.end(), control);
    return it == tab_order_.end() ? -1 : int(it - tab_order_.begin());
}

void TForm::FocusNeighbour(QWidget* from, bool forward) {
    const int n = int(tab_order_.size());
    const int at = TabOrderOf(from);
    if (at < 0 || n == 0)
        return;
    for (int step = 1; step < n; ++step) {
        QWidget* candidate = tab_order_[(at + (forward ? step : n - step)) % n];
        if (candidate->isEnabled() && candidate->isVisible()) {
            candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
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
