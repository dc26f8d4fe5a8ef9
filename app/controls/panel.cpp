// The result panel: its bevel, its caption centred and clipped, laid out
// whole or only where it shows, and its Copy.
#include "panel.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

#include "editor/core/graphemes.h"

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
    slice_.placed = false;
    update();
    // Screen readers hear of the new caption at once; the accessibility
    // layer also presents it as a new result wherever the focus is.
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent changed(this, 0, previous, caption_);
        QAccessible::updateAccessibility(&changed);
    }
}

void TPanel::CopyCaption() const {
    QGuiApplication::clipboard()->setText(caption_);
}

namespace {

// Up to this many code units a caption is always laid out whole: cheap, and
// too short to be a hundred panels wide in any font.
constexpr qsizetype kAlwaysWhole = 2048;
// Captions up to this many times the panel's width look exactly as a full
// layout draws them.
constexpr int kWholeWidths = 100;

// The nearest character boundary at or before `at`.
qsizetype BoundaryAtOrBefore(QStringView text, qsizetype at) {
    return IsCharacterBoundary(text, at) ? at : PreviousCharacter(text, at);
}

} // namespace

void TPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setClipRect(area);
    if (!slice_.placed)
        PlaceCaption(area);
    if (slice_.whole) {
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, caption_);
    } else {
        const QRectF line(slice_.x, area.top(), area.right() + 1 - slice_.x, area.height());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                         caption_.mid(slice_.from, slice_.to - slice_.from));
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = area.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void TPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    slice_.placed = false;
}

void TPanel::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        slice_.placed = false;
        advances_.clear();
        supplementary_advances_.clear();
    }
}

qreal TPanel::Advance(char32_t c) {
    if (c > 0xFFFF) {
        auto it = supplementary_advances_.find(c);
        if (it == supplementary_advances_.end())
            it = supplementary_advances_.insert(
                c, QFontMetricsF(font(), this).horizontalAdvance(QString::fromUcs4(&c, 1)));
        return *it;
    }
    float& advance = advances_[c];
    if (advance < 0)
        advance = float(QFontMetricsF(font(), this).horizontalAdvance(QChar(char16_t(c))));
    return advance;
}

void TPanel::PlaceCaption(const QRect& area) {
    slice_ = Slice{};
    slice_.placed = true;
    // Whole unless a part of the caption alone is far wider than a hundred
    // panels: then the whole caption is wider still.
    const QFontMetricsF metrics(font(), this);
    const qreal limit = qreal(kWholeWidths) * width() + 8 * metrics.height();
    qsizetype measured = kAlwaysWhole;
    for (;;) {
        if (measured >= caption_.size())
            return;
        if (metrics.horizontalAdvance(caption_.left(measured)) > limit)
            break;
        measured *= 4;
    }

    // Centred as a full layout would be, but from the characters' own
    // advances; only the characters over the panel, with some to spare on
    // either side so that nothing at the edges is cut short, are drawn.
    const QStringView text(caption_);
    if (advances_.empty())
        advances_.assign(0x10000, -1.0f);
    const float* table = advances_.data();
    auto advance_at = [&](qsizetype i, qsizetype* units) -> qreal {
        const char16_t u = text[i].unicode();
        *units = 1;
        if (!QChar::isSurrogate(u)) {
            const float known = table[u];
            return known >= 0 ? known : Advance(u);
        }
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            *units = 2;
            return Advance(QChar::surrogateToUcs4(u, text[i + 1].unicode()));
        }
        return Advance(u);
    };
    // The total, noting the sum so far every few thousand code units, so
    // that finding where the visible part starts needs no second pass.
    constexpr qsizetype kMarkEvery = 4096;
    std::vector<std::pair<qsizetype, double>> marks;
    marks.reserve(std::size_t(text.size() / kMarkEvery + 1));
    double total = 0;
    for (qsizetype i = 0, units; i < text.size(); i += units) {
        if (i >= qsizetype(marks.size()) * kMarkEvery)
            marks.emplace_back(i, total);
        total += advance_at(i, &units);
    }
    const double spare = 8 * metrics.height();
    const double left = area.left() + (area.width() - total) / 2;
    const double wanted = area.left() - spare - left; // advance before the first character drawn
    auto mark = std::upper_bound(marks.begin(), marks.end(), wanted,
                                 [](double w, const std::pair<qsizetype, double>& m) { return w < m.second; });
    if (mark != marks.begin())
        --mark;
    qsizetype i = mark->first, units = 1;
    double x = left + mark->second;
    for (; i < text.size(); i += units) {
        const qreal advance = advance_at(i, &units);
        if (x + advance >= area.left() - spare)
            break;
        x += advance;
    }
    // Start on a character boundary: step back over what belongs to the
    // character the slice would otherwise start inside.
    const qsizetype from = BoundaryAtOrBefore(text, i);
    for (qsizetype j = from, step; j < i; j += step)
        x -= advance_at(j, &step);
    slice_.whole = false;
    slice_.from = from;
    slice_.x = x;
    for (; i < text.size() && x < area.right() + 1 + spare; i += units)
        x += advance_at(i, &units);
    slice_.to = i >= text.size() ? text.size() : BoundaryAtOrBefore(text, i);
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
    // Qt's own word, in the same language as the line edits' menus beside it.
    QAction* copy = menu.addAction(QIcon::fromTheme(QStringLiteral("edit-copy")),
                                   QCoreApplication::translate("QLineEdit", "&Copy"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(!caption_.isEmpty());
    connect(copy, &QAction::triggered, this, &TPanel::CopyCaption);
    menu.exec(event->globalPos());
}

} // namespace quendle::ui
