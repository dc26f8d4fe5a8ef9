// The laid-out stretch of the line-editing control, its scroll and drawing.
#include "line_layout.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QTextLine>

#include <algorithm>
#include <climits>

#include "editor/core/boundaries.h"

namespace quendle::ui {

namespace {

// Between the frame's contents and the text, as the stock line edit leaves.
constexpr int kHorizontalMargin = 2;

// How many words' heights are kept, at the most, before they are measured
// afresh, and the longest word kept: a longer one (a paste without spaces)
// is measured each time, as it is seldom typed into twice.
constexpr qsizetype kMostWordHeights = 512;
constexpr qsizetype kLongestWordKept = 32;

// Gives `layout` a stretch of text as the host shows it: its font and
// direction, trailing spaces laid out.
void SetUp(QTextLayout* layout, const QString& shown, const LineLayoutHost& host) {
    layout->setText(shown);
    layout->setFont(host.LayoutFont());
    QTextOption option = layout->textOption();
    option.setTextDirection(host.TextDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
}

} // namespace

LineLayout::LineLayout(const TextModel& model, const LineLayoutHost& host) : model_(model), host_(host) {
    layout_.setCacheEnabled(true);
}

void LineLayout::LayOut(qsizetype from, qsizetype to, qsizetype cursor) const {
    const QString& text = model_.text();
    from_ = from;
    text_ = Displayed(QStringView(text).mid(from, to - from));
    SetUp(&layout_, text_, host_);
    layout_.setPreeditArea(preedit_.text.isEmpty() ? -1 : int(cursor - from), preedit_.text);
    QList<QTextLayout::FormatRange> formats = preedit_.formats;
    for (QTextLayout::FormatRange& range : formats)
        range.start -= int(from);
    layout_.setFormats(formats);
    layout_.clearLayout();
    layout_.beginLayout();
    QTextLine line = layout_.createLine();
    layout_.endLayout();
    ascent_ = qRound(line.ascent());
    line_height_ = LineHeightFor(QStringView(text).mid(from, to - from).toString() + preedit_.text);
    dirty_ = false;
    edited_from_ = -1;
}

int LineLayout::LineHeightFor(const QString& measured) const {
    // The line is as high as the font, or as the glyphs of what is laid
    // out, the pre-edit included, measured together. Measuring the whole
    // decodes every emoji bitmap in it again; so each word is measured once,
    // while the font stays, and the whole only when the words cannot tell:
    // the whole reaches no higher and no lower than its words together, and
    // is at least as high as its highest word. When that word reaches as
    // high and as low as all of them, or when all of them fit in the font's
    // height, it is known without measuring it; otherwise (a mark stacked
    // high in one word, a low glyph in the next) the whole is measured.
    const QFont font = host_.LayoutFont();
    const QFontMetrics fm(font);
    const QFontMetricsF fmf(font);
    if (measured_in_ != font || word_heights_.size() > kMostWordHeights) {
        word_heights_.clear();
        measured_in_ = font;
    }
    int highest = 0;
    qreal highest_exact = 0, top = 0, bottom = 0;
    const QStringView all(measured);
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = start;
        while (end < all.size() && all[end] != u' ')
            ++end;
        end = std::min(all.size(), end + 1);
        const QString word = all.mid(start, end - start).toString();
        start = end;
        WordHeight measure;
        if (auto found = word_heights_.constFind(word); found != word_heights_.constEnd()) {
            measure = *found;
        } else {
            measure.height = fm.boundingRect(word).height();
            const QRectF exact = fmf.boundingRect(word);
            measure.top = exact.top();
            measure.bottom = exact.bottom();
            if (word.size() <= kLongestWordKept)
                word_heights_.insert(word, measure);
        }
        highest = std::max(highest, measure.height);
        highest_exact = std::max(highest_exact, measure.bottom - measure.top);
        top = std::min(top, measure.top);
        bottom = std::max(bottom, measure.bottom);
    }
    if (bottom - top > highest_exact && qRound(bottom - top) > fm.height())
        return std::max(fm.boundingRect(measured).height(), fm.height());
    return std::max(highest, fm.height());
}

void LineLayout::Relayout(qsizetype cursor) const {
    const QString& text = model_.text();
    if (text.size() <= kWholeLayoutUnits) {
        LayOut(0, text.size(), cursor);
        return;
    }
    // Keep the stretch where it is when it still holds the cursor well
    // inside; otherwise lay it out around the cursor.
    const bool right_to_left = host_.TextDirection() == Qt::RightToLeft;
    Stretch stretch = FirstStretch(text, right_to_left, cursor, Stretch{from_, from_ + units_}, margin_);
    const qsizetype old_from = from_;
    const bool was_laid_out = layout_.lineCount() > 0 && !LaidOutWhole();
    const int old_cursor_x = was_laid_out && last_cursor_ >= old_from && last_cursor_ <= old_from + text_.size()
                                 ? qRound(layout_.lineAt(0).cursorToX(int(last_cursor_ - old_from))) - hscroll_
                                 : INT_MIN;
    // After an edit, the text before it stays where it was on the screen,
    // as the stock line edit keeps its scroll through an edit: the first
    // place both stretches hold stays put. (The edit's own place may not:
    // what it inserted can join the character before it.)
    const qsizetype anchor = std::max(old_from, stretch.from);
    const int old_anchor_x = was_laid_out && edited_from_ >= 0 && (edited_from_ > old_from || old_from == 0) &&
                                     anchor <= edited_from_ && anchor <= old_from + text_.size()
                                 ? qRound(layout_.lineAt(0).cursorToX(int(anchor - old_from))) - hscroll_
                                 : INT_MIN;
    LayOut(stretch.from, stretch.to, cursor);
    const int wanted = (2 * kWidthsOnEitherSide + 1) * std::max(1, LineRect().width());
    GrowStretch(text, right_to_left, cursor, wanted, layout_.lineAt(0).naturalTextWidth(), &stretch, &margin_,
                [this, cursor](Stretch s) {
                    LayOut(s.from, s.to, cursor);
                    return layout_.lineAt(0).naturalTextWidth();
                });
    const qsizetype from = stretch.from, to = stretch.to;
    units_ = to - from;
    // Keep the text where it was on the screen: the cursor at the same
    // place when it was in the old stretch, else at the edge the move went
    // towards, as scrolling a whole line would leave it.
    const int cix = qRound(layout_.lineAt(0).cursorToX(int(cursor - from)));
    if (old_anchor_x != INT_MIN && anchor >= from && anchor <= to)
        hscroll_ = qRound(layout_.lineAt(0).cursorToX(int(anchor - from))) - old_anchor_x;
    else if (old_cursor_x != INT_MIN && last_cursor_ == cursor)
        hscroll_ = cix - old_cursor_x;
    else if (old_cursor_x != INT_MIN && last_cursor_ >= from && last_cursor_ <= to)
        hscroll_ = qRound(layout_.lineAt(0).cursorToX(int(last_cursor_ - from))) - old_cursor_x;
    else
        hscroll_ = cursor < last_cursor_ ? cix : cix - LineRect().width() + 1;
}

void LineLayout::EnsureLaidOut() const {
    if (dirty_ ||
        (!LaidOutWhole() && NeedsNewStretch(model_.size(), Stretch{from_, from_ + text_.size()}, margin_, model_.cursor())))
        Relayout(model_.cursor());
}

void LineLayout::TextChangedAt(qsizetype at, qsizetype removed, qsizetype inserted) {
    // Only the stretch's text moves; where it lies in the text follows the
    // change, and it is laid out again when next needed.
    if (at + removed <= from_)
        from_ += inserted - removed;
    else if (at < from_)
        from_ = at;
    units_ = std::max<qsizetype>(0, units_ + inserted - removed);
    from_ = std::clamp<qsizetype>(from_, 0, model_.size());
    edited_from_ = edited_from_ < 0 ? at : std::min(edited_from_, at);
    dirty_ = true;
    query_laid_out_ = false;
    last_cursor_ = std::clamp<qsizetype>(last_cursor_, 0, model_.size());
}

QRect LineLayout::LineRect() const {
    const QRect r = host_.TextContentsRect();
    const int height = line_height_;
    const int vscroll = r.y() + (r.height() - height + 1) / 2;
    return QRect(r.x() + kHorizontalMargin, vscroll, r.width() - 2 * kHorizontalMargin, height);
}

void LineLayout::UpdateScroll() const {
    EnsureLaidOut();
    const int cursor = model_.cursor();
    const QRect line_rect = LineRect();
    const QTextLine line = layout_.lineAt(0);
    const int cix = qRound(line.cursorToX(int(cursor - from_) + preedit_.cursor));
    const int width_used = qRound(line.naturalTextWidth()) + 1;
    const bool right_aligned = host_.TextDirection() == Qt::RightToLeft;
    if (LaidOutWhole() && width_used <= line_rect.width()) {
        hscroll_ = right_aligned ? width_used - line_rect.width() + 1 : 0;
    } else if (cix - hscroll_ >= line_rect.width()) {
        hscroll_ = cix - line_rect.width() + 1;
    } else if (cix - hscroll_ < 0 && hscroll_ < width_used) {
        hscroll_ = cix;
    } else if (width_used - hscroll_ < line_rect.width() &&
               (LaidOutWhole() || from_ + text_.size() >= model_.size() || right_aligned)) {
        hscroll_ = width_used - line_rect.width() + 1;
    } else {
        hscroll_ = std::max(0, hscroll_);
    }
    last_cursor_ = cursor;
}

QPoint LineLayout::Origin() const {
    UpdateScroll();
    const QRect line_rect = LineRect();
    return line_rect.topLeft() - QPoint(hscroll_, ascent_ - QFontMetrics(host_.LayoutFont()).ascent());
}

int LineLayout::PositionAtX(int x, bool on_character) const {
    const QPoint origin = Origin();
    const int at = layout_.lineAt(0).xToCursor(x - origin.x(), on_character ? QTextLine::CursorOnCharacter
                                                                            : QTextLine::CursorBetweenCharacters);
    return int(std::clamp<qsizetype>(from_ + at, 0, model_.size()));
}

qsizetype LineLayout::ShownPositionAtX(int x) const {
    const QPoint origin = Origin();
    return from_ + layout_.lineAt(0).xToCursor(x - origin.x(), QTextLine::CursorBetweenCharacters);
}

QRect LineLayout::RectForPosition(int position, int cursor_width) const {
    const QPoint origin = Origin();
    const QTextLine line = layout_.lineAt(0);
    const int at = int(std::clamp<qsizetype>(position - from_, 0, text_.size())) + preedit_.cursor;
    const int cix = qRound(line.cursorToX(at));
    const int ch = qRound(line.height()) + 1;
    return QRect(cix - 5, 0, cursor_width + 9, ch).translated(origin.x(), LineRect().y());
}

QRect LineLayout::CharacterRect(int offset) const {
    // Characters far from the cursor, outside the laid-out stretch, are
    // nowhere near the screen and have no extents.
    const QPoint origin = Origin();
    if (offset < from_ || offset >= from_ + text_.size())
        return {};
    const QTextLine line = layout_.lineAt(0);
    const int at = int(offset - from_);
    const qreal x1 = line.cursorToX(at);
    const qreal x2 = line.cursorToX(at + 1);
    const qreal left = std::min(x1, x2), right = std::max(x1, x2);
    return QRectF(origin.x() + left, LineRect().y(), std::max<qreal>(right - left, 1),
                  QFontMetrics(host_.LayoutFont()).height())
        .toAlignedRect();
}

const QTextLayout& LineLayout::LayoutAround(qsizetype position, Stretch* held) const {
    // A text short enough is laid out whole wherever the question is, and
    // as it will be drawn.
    if (model_.size() <= kWholeLayoutUnits)
        EnsureLaidOut();
    // The shown stretch holds a pre-edit at the cursor: past the cursor its
    // positions are the pre-edit's, and its clusters may join the pre-edit
    // with the text. Clusters are asked about in the text alone.
    const bool shows_preedit = !preedit_.text.isEmpty();
    if (!shows_preedit && !dirty_ && position >= from_ && position <= from_ + text_.size()) {
        *held = Stretch{from_, from_ + text_.size()};
        return layout_;
    }
    // Elsewhere, or before the shown stretch is laid out again after an
    // edit, the question is answered from a stretch of its own: laying out
    // the shown one around the place asked about would change what shows
    // once the cursor is drawn again.
    if (!query_laid_out_ || position < query_.from || position > query_.to) {
        const QString& text = model_.text();
        query_ = text.size() <= kWholeLayoutUnits
                     ? Stretch{0, text.size()}
                     : FirstStretch(text, host_.TextDirection() == Qt::RightToLeft, position, Stretch{}, kStretchMargin);
        SetUp(&query_layout_, Displayed(QStringView(text).mid(query_.from, query_.to - query_.from)), host_);
        query_laid_out_ = true;
    }
    *held = query_;
    return query_layout_;
}

int LineLayout::NextCursorPosition(int position) const {
    const QString& text = model_.text();
    if (position >= text.size())
        return position;
    // The stretch must hold the character after the position, not only the
    // position: at its end the next character's cluster would be unknown.
    Stretch held;
    const QTextLayout& layout = LayoutAround(position + 1, &held);
    if (position >= held.from && position < held.to) {
        const qsizetype next = held.from + layout.nextCursorPosition(int(position - held.from));
        // The stretch's edges never split a character, so its end is one.
        if (next <= held.to)
            return int(next);
    }
    return NextCodePoint(text, position);
}

int LineLayout::PreviousCursorPosition(int position) const {
    if (position <= 0)
        return position;
    Stretch held;
    const QTextLayout& layout = LayoutAround(position - 1, &held);
    if (position > held.from && position <= held.to) {
        const qsizetype previous = held.from + layout.previousCursorPosition(int(position - held.from));
        if (previous >= held.from)
            return int(previous);
    }
    return PreviousCodePoint(model_.text(), position);
}

void LineLayout::Draw(QPainter* painter, const QPalette& palette, const QRect& clip, int cursor_width) const {
    const QPoint top_left = Origin();
    QList<QTextLayout::FormatRange> selections;
    if (model_.HasSelection()) {
        const qsizetype from = std::max<qsizetype>(model_.selectionStart(), from_);
        const qsizetype to = std::min<qsizetype>(model_.selectionEnd(), from_ + text_.size());
        if (to > from) {
            QTextLayout::FormatRange range;
            range.start = int(from - from_);
            range.length = int(to - from);
            range.format.setBackground(palette.brush(QPalette::Highlight));
            range.format.setForeground(palette.brush(QPalette::HighlightedText));
            selections.append(range);
        }
    }
    layout_.draw(painter, top_left, selections, clip);
    if (cursor_width > 0 && !preedit_.hide_cursor) {
        const int at = int(model_.cursor() - from_) + preedit_.cursor;
        layout_.drawCursor(painter, top_left, at, cursor_width);
    }
}

} // namespace quendle::ui
