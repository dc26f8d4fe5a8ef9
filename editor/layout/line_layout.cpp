// The laid-out stretch of the line-editing control, its scroll and drawing.
#include "line_layout.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QTextLine>

#include <algorithm>
#include <climits>
#include <cmath>

#include "editor/core/boundaries.h"
#include "editor/core/graphemes.h"
#include "editor/layout/text_pieces.h"

namespace quendle::ui {

LineLayout::LineLayout(const TextModel& model, const LineLayoutHost& host) : model_(model), host_(host) {}

void LineLayout::LayOut(qsizetype from, qsizetype to, qsizetype cursor) const {
    const QString& text = model_.text();
    cache_.from = from;
    cache_.text = Displayed(QStringView(text).mid(from, to - from));
    QList<QTextLayout::FormatRange> formats = preedit_.formats;
    for (QTextLayout::FormatRange& range : formats)
        range.start -= int(from);
    // Room for a piece per code unit while the stretch is laid out, so
    // that none of its pieces is forgotten before it is asked for again;
    // then for what it holds.
    cache_.pieces.KeepAtLeast(cache_.text.size());
    cache_.line.LayOut(cache_.text, host_.LayoutFont(), host_.TextDirection(), int(cursor - from), preedit_.text,
                       formats, &cache_.pieces);
    cache_.pieces.KeepAtLeast(cache_.line.PieceCount());
    cache_.ascent = qRound(cache_.line.Ascent());
    cache_.line_height = LineHeightFor(cache_.text + preedit_.text);
    cache_.dirty = false;
    cache_.ever_laid_out = true;
    cache_.edited_from = -1;
}

int LineLayout::LineHeightFor(const QString& measured) const {
    // The line is as high as the font, or as the glyphs of what is laid
    // out, the pre-edit included, measured together. Measuring the whole
    // decodes every emoji bitmap in it again; so each piece's ink, measured
    // once when it was shaped, tells instead where it can: the whole
    // reaches no higher and no lower than its pieces together, and is at
    // least as high as its highest piece. When that piece reaches as high
    // and as low as all of them, or when all of them fit in the font's
    // height, it is known without measuring it; otherwise (a mark stacked
    // high in one piece, a low glyph in the next) the whole is measured.
    // Where the line was put together from pieces, they are the ones the
    // line holds, shaped once for both.
    const QFont font = host_.LayoutFont();
    const QFontMetrics fm(font);
    ShapedLine::Ink ink;
    if (!cache_.line.LaidOutWhole()) {
        ink = cache_.line.PiecesInk();
    } else {
        qsizetype from = 0;
        for (const qsizetype end : PieceEnds(measured)) {
            const std::shared_ptr<const ShapedPiece> piece = cache_.pieces.Get(measured.mid(from, end - from), font);
            from = end;
            ink.highest = std::max(ink.highest, piece->ink_height);
            ink.highest_exact = std::max(ink.highest_exact, piece->ink_bottom - piece->ink_top);
            ink.top = std::min(ink.top, piece->ink_top);
            ink.bottom = std::max(ink.bottom, piece->ink_bottom);
        }
    }
    if (ink.bottom - ink.top > ink.highest_exact && qRound(ink.bottom - ink.top) > fm.height())
        return std::max(fm.boundingRect(measured).height(), fm.height());
    return std::max(ink.highest, fm.height());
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
    Stretch stretch = FirstStretch(text, right_to_left, cursor, Stretch{cache_.from, cache_.from + cache_.units}, cache_.margin);
    const qsizetype old_from = cache_.from;
    const bool was_laid_out = cache_.ever_laid_out && !LaidOutWhole();
    const int old_cursor_x = was_laid_out && last_cursor_ >= old_from && last_cursor_ <= old_from + cache_.text.size()
                                 ? qRound(cache_.line.CursorToX(int(last_cursor_ - old_from))) - hscroll_
                                 : INT_MIN;
    // After an edit, the text before it stays where it was on the screen,
    // as the stock line edit keeps its scroll through an edit: the first
    // place both stretches hold stays put. (The edit's own place may not:
    // what it inserted can join the character before it.)
    const qsizetype anchor = std::max(old_from, stretch.from);
    const int old_anchor_x = was_laid_out && cache_.edited_from >= 0 && (cache_.edited_from > old_from || old_from == 0) &&
                                     anchor <= cache_.edited_from && anchor <= old_from + cache_.text.size()
                                 ? qRound(cache_.line.CursorToX(int(anchor - old_from))) - hscroll_
                                 : INT_MIN;
    LayOut(stretch.from, stretch.to, cursor);
    const int wanted = (2 * kWidthsOnEitherSide + 1) * std::max(1, LineRect().width());
    GrowStretch(text, right_to_left, cursor, wanted, cache_.line.NaturalWidth(), &stretch, &cache_.margin,
                [this, cursor](Stretch s) {
                    LayOut(s.from, s.to, cursor);
                    return cache_.line.NaturalWidth();
                });
    const qsizetype from = stretch.from, to = stretch.to;
    cache_.units = to - from;
    // Keep the text where it was on the screen: the cursor at the same
    // place when it was in the old stretch, else at the edge the move went
    // towards, as scrolling a whole line would leave it.
    const int cix = qRound(cache_.line.CursorToX(int(cursor - from)));
    if (old_anchor_x != INT_MIN && anchor >= from && anchor <= to)
        hscroll_ = qRound(cache_.line.CursorToX(int(anchor - from))) - old_anchor_x;
    else if (old_cursor_x != INT_MIN && last_cursor_ == cursor)
        hscroll_ = cix - old_cursor_x;
    else if (old_cursor_x != INT_MIN && last_cursor_ >= from && last_cursor_ <= to)
        hscroll_ = qRound(cache_.line.CursorToX(int(last_cursor_ - from))) - old_cursor_x;
    else
        hscroll_ = cursor < last_cursor_ ? cix : cix - LineRect().width() + 1;
}

void LineLayout::EnsureLaidOut() const {
    if (cache_.dirty ||
        (!LaidOutWhole() && NeedsNewStretch(model_.size(), Stretch{cache_.from, cache_.from + cache_.text.size()}, cache_.margin, model_.cursor())))
        Relayout(model_.cursor());
}

void LineLayout::TextChangedAt(qsizetype at, qsizetype removed, qsizetype inserted) {
    // Only the stretch's text moves; where it lies in the text follows the
    // change, and it is laid out again when next needed.
    if (at + removed <= cache_.from)
        cache_.from += inserted - removed;
    else if (at < cache_.from)
        cache_.from = at;
    cache_.units = std::max<qsizetype>(0, cache_.units + inserted - removed);
    cache_.from = std::clamp<qsizetype>(cache_.from, 0, model_.size());
    cache_.edited_from = cache_.edited_from < 0 ? at : std::min(cache_.edited_from, at);
    cache_.Invalidate();
    last_cursor_ = std::clamp<qsizetype>(last_cursor_, 0, model_.size());
}

QRect LineLayout::LineRect() const {
    const QRect r = host_.TextContentsRect();
    const int height = cache_.line_height;
    const int vscroll = r.y() + (r.height() - height + 1) / 2;
    return QRect(r.x() + LineLayout::kHorizontalMargin, vscroll, r.width() - 2 * LineLayout::kHorizontalMargin, height);
}

int LineLayout::ScrollFor(int cursor) const {
    const QRect line_rect = LineRect();
    const int cix = qRound(cache_.line.CursorToX(int(cursor - cache_.from) + preedit_.cursor));
    const int width_used = qRound(cache_.line.NaturalWidth()) + 1;
    const bool right_aligned = host_.TextDirection() == Qt::RightToLeft;
    if (LaidOutWhole() && width_used <= line_rect.width())
        return right_aligned ? width_used - line_rect.width() + 1 : 0;
    if (cix - hscroll_ >= line_rect.width())
        return cix - line_rect.width() + 1;
    if (cix - hscroll_ < 0 && hscroll_ < width_used)
        return cix;
    if (width_used - hscroll_ < line_rect.width() &&
        (LaidOutWhole() || cache_.from + cache_.text.size() >= model_.size() || right_aligned))
        return width_used - line_rect.width() + 1;
    return std::max(0, hscroll_);
}

void LineLayout::FollowCursor() {
    EnsureLaidOut();
    hscroll_ = ScrollFor(model_.cursor());
    last_cursor_ = model_.cursor();
}

QPoint LineLayout::Origin() const {
    // Where the next painting will show the text: the scroll it will
    // follow the cursor to, found without deciding it.
    EnsureLaidOut();
    const QRect line_rect = LineRect();
    return line_rect.topLeft() -
           QPoint(ScrollFor(model_.cursor()), cache_.ascent - QFontMetrics(host_.LayoutFont()).ascent());
}

int LineLayout::PositionAtX(int x, bool on_character) const {
    const QPoint origin = Origin();
    const int at = cache_.line.XToCursor(x - origin.x(), on_character ? QTextLine::CursorOnCharacter
                                                                : QTextLine::CursorBetweenCharacters);
    const QString& text = model_.text();
    const qsizetype position = std::clamp<qsizetype>(cache_.from + at, 0, model_.size());
    if (IsCharacterBoundary(text, position, Controls::kAsShown))
        return int(position);
    // Qt's layout may offer a place inside one of our characters (inside an
    // emoji after an Indic word, even inside a surrogate pair): the click
    // goes to the nearer of the character's edges, or on a character to its
    // start. Both edges lie in the stretch, whose edges are boundaries.
    const qsizetype before = PreviousCharacter(text, position, Controls::kAsShown);
    const qsizetype after = NextCharacter(text, position, Controls::kAsShown);
    if (on_character || !preedit_.text.isEmpty() || before < cache_.from || after > cache_.from + cache_.text.size())
        return int(before);
    const qreal to_before = std::abs(cache_.line.CursorToX(int(before - cache_.from)) - (x - origin.x()));
    const qreal to_after = std::abs(cache_.line.CursorToX(int(after - cache_.from)) - (x - origin.x()));
    return int(to_after < to_before ? after : before);
}

qsizetype LineLayout::ShownPositionAtX(int x) const {
    const QPoint origin = Origin();
    return cache_.from + cache_.line.XToCursor(x - origin.x(), QTextLine::CursorBetweenCharacters);
}

QRect LineLayout::RectForPosition(int position, int cursor_width) const {
    const QPoint origin = Origin();
    const int at = int(std::clamp<qsizetype>(position - cache_.from, 0, cache_.text.size())) + preedit_.cursor;
    const int cix = qRound(cache_.line.CursorToX(at));
    const int ch = qRound(cache_.line.Height()) + 1;
    return QRect(cix - 5, 0, cursor_width + 9, ch).translated(origin.x(), LineRect().y());
}

QRect LineLayout::CharacterRect(int offset) const {
    // Characters far from the cursor, outside the laid-out stretch, are
    // nowhere near the screen and have no extents.
    const QPoint origin = Origin();
    if (offset < cache_.from || offset >= cache_.from + cache_.text.size())
        return {};
    const int at = int(offset - cache_.from);
    const qreal x1 = cache_.line.CursorToX(at);
    const qreal x2 = cache_.line.CursorToX(at + 1);
    const qreal left = std::min(x1, x2), right = std::max(x1, x2);
    return QRectF(origin.x() + left, LineRect().y(), std::max<qreal>(right - left, 1),
                  QFontMetrics(host_.LayoutFont()).height())
        .toAlignedRect();
}

int LineLayout::NextCursorPosition(int position) const {
    return int(NextCharacter(model_.text(), position, Controls::kAsShown));
}

int LineLayout::PreviousCursorPosition(int position) const {
    return int(PreviousCharacter(model_.text(), position, Controls::kAsShown));
}

void LineLayout::Draw(QPainter* painter, const QPalette& palette, const QRect& clip, int cursor_width) const {
    const QPoint top_left = Origin();
    QTextLayout::FormatRange selection;
    bool selected = false;
    if (model_.HasSelection()) {
        const qsizetype from = std::max<qsizetype>(model_.selectionStart(), cache_.from);
        const qsizetype to = std::min<qsizetype>(model_.selectionEnd(), cache_.from + cache_.text.size());
        if (to > from) {
            selection.start = int(from - cache_.from);
            selection.length = int(to - from);
            selection.format.setBackground(palette.brush(QPalette::Highlight));
            selection.format.setForeground(palette.brush(QPalette::HighlightedText));
            selected = true;
        }
    }
    cache_.line.Draw(painter, top_left, selected ? &selection : nullptr, clip);
    if (cursor_width > 0 && !preedit_.hide_cursor) {
        const int at = int(model_.cursor() - cache_.from) + preedit_.cursor;
        cache_.line.DrawCursor(painter, top_left, at, cursor_width);
    }
}

} // namespace quendle::ui
