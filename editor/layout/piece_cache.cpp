// Shaping a piece of a line once, and keeping the pieces lately shaped.
#include "piece_cache.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLine>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quendle::ui {

namespace {

// What a cursor position's x is before it is measured: no x is.
constexpr qreal kNotMeasured = std::numeric_limits<qreal>::quiet_NaN();

// How high and low the fonts drawing `length` code units from `from` of
// `layout` reach: the highest and lowest of the fonts of their glyphs.
void FontReach(const QTextLayout& layout, int from, int length, qreal* ascent, qreal* descent) {
    *ascent = *descent = 0;
    for (const QGlyphRun& run : layout.glyphRuns(from, length)) {
        const QRawFont font = run.rawFont();
        *ascent = std::max(*ascent, font.ascent());
        *descent = std::max(*descent, font.descent());
    }
}

} // namespace

qreal ShapedPiece::CursorX(qsizetype position) const {
    qreal& x = cursor_x[position];
    if (std::isnan(x))
        x = layout.lineAt(0).cursorToX(int(position));
    return x;
}

QTextLine LayOutOneLine(QTextLayout* layout, const QString& text, const QFont& font) {
    layout->setText(text);
    layout->setFont(font);
    QTextOption option = layout->textOption();
    option.setTextDirection(Qt::LeftToRight);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    layout->beginLayout();
    const QTextLine line = layout->createLine();
    layout->endLayout();
    return line;
}

std::shared_ptr<const ShapedPiece> ShapePiece(const QString& text, const QFont& font) {
    auto piece = std::make_shared<ShapedPiece>();
    piece->text = text;
    QTextLayout& layout = piece->layout;
    layout.setCacheEnabled(true);
    const QTextLine line = LayOutOneLine(&layout, text, font);
    piece->advance = line.horizontalAdvance();
    piece->natural_width = line.naturalTextWidth();
    piece->ascent = line.ascent();
    piece->descent = line.descent();
    piece->cursor_x.fill(kNotMeasured, text.size() + 1);
    piece->cursor_x[0] = line.cursorToX(0);
    piece->cursor_x[text.size()] = line.cursorToX(int(text.size()));

    // Most pieces are drawn in one font; where several draw one, each
    // character is asked which.
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() <= 1) {
        ShapedPiece::FontRun run{text.size(), 0, 0};
        FontReach(layout, 0, int(text.size()), &run.ascent, &run.descent);
        piece->font_runs.append(run);
    } else {
        for (int at = 0; at < text.size();) {
            const int units = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
            ShapedPiece::FontRun run{at + units, 0, 0};
            FontReach(layout, at, units, &run.ascent, &run.descent);
            if (!piece->font_runs.isEmpty() && piece->font_runs.last().ascent == run.ascent &&
                piece->font_runs.last().descent == run.descent)
                piece->font_runs.last().end = run.end;
            else
                piece->font_runs.append(run);
            at += units;
        }
    }

    // The ink, as QFontMetrics measures it: its whole-pixel height is the
    // exact one rounded.
    const QRectF ink = QFontMetricsF(font).boundingRect(text);
    piece->ink_top = ink.top();
    piece->ink_bottom = ink.bottom();
    piece->ink_height = qRound(ink.height());
    return piece;
}

qsizetype PieceCache::BytesOf(qsizetype units) {
    // The entry, the piece and its layout's engine and line, then per code
    // unit its text twice (the key and the piece's), a cursor position and
    // the glyph the layout keeps for it (index, advance, offset, attributes
    // and its character's cluster and attributes).
    return 2048 + units * (2 * 2 + 8 + 48);
}

void PieceCache::Trim() {
    while (!entries_.empty() && (entries_.size() > size_t(capacity_) || bytes_ > byte_bound_)) {
        bytes_ -= BytesOf(entries_.back().text.size());
        index_.remove(entries_.back().text);
        entries_.pop_back();
    }
}

void PieceCache::KeepAtLeast(qsizetype pieces) {
    capacity_ = std::max(least_capacity_, 2 * pieces);
    Trim();
}

std::shared_ptr<const ShapedPiece> PieceCache::Get(const QString& text, const QFont& font) {
    ++lookups_;
    if (!has_font_ || font != font_) {
        entries_.clear();
        index_.clear();
        bytes_ = 0;
        font_ = font;
        has_font_ = true;
    }
    if (auto found = index_.constFind(text); found != index_.constEnd()) {
        entries_.splice(entries_.begin(), entries_, *found);
        return entries_.front().piece;
    }
    ++shaped_;
    std::shared_ptr<const ShapedPiece> piece = ShapePiece(text, font);
    if (capacity_ <= 0 || BytesOf(text.size()) > byte_bound_)
        return piece;
    entries_.push_front(Entry{text, piece});
    index_.insert(text, entries_.begin());
    bytes_ += BytesOf(text.size());
    Trim();
    return piece;
}

} // namespace quendle::ui
