// A line shaped from kept pieces, or whole where pieces would show.
#include "shaped_line.h"

#include <QChar>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTextLine>

#include <algorithm>
#include <climits>
#include <cmath>

#include "editor/layout/text_pieces.h"

namespace quendle::ui {

namespace {

// Qt splits a line into items no longer than this, each shaped on its own.
constexpr qsizetype kLongestItem = 4096;
// How far a glyph's ink may reach outside its piece's advance, in line
// heights, for drawing only the pieces near the clip.
constexpr qreal kInkOverhang = 2;
// As far right as QTextLayout reaches when it clips out a selection.
constexpr qreal kFarRight = INT_MAX / 256;

// Where each run of one script ends in `text`, as Qt itemizes a line:
// characters of the common and inherited scripts, and combining marks,
// belong to the run before them (the first ones to the run after them).
QList<qsizetype> ScriptRunEnds(QStringView text) {
    QList<qsizetype> ends;
    QChar::Script script = QChar::Script_Common;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype here = at;
        char32_t c = text[at].unicode();
        if (QChar::isHighSurrogate(c) && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[at], text[at + 1]);
            ++at;
        }
        ++at;
        const QChar::Script next = QChar::script(c);
        if (next == script || next <= QChar::Script_Common)
            continue;
        if (script <= QChar::Script_Common) {
            script = next;
            continue;
        }
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        ends.append(here);
        script = next;
    }
    ends.append(text.size());
    // Qt also cuts items at a fixed length.
    QList<qsizetype> cut;
    qsizetype from = 0;
    for (const qsizetype end : ends) {
        while (end - from > kLongestItem) {
            from += kLongestItem;
            cut.append(from);
        }
        cut.append(end);
        from = end;
    }
    return cut;
}

bool SpacesApart(const QFont& font) {
    const bool letters = font.letterSpacingType() == QFont::PercentageSpacing
                             ? font.letterSpacing() != 0 && font.letterSpacing() != 100
                             : font.letterSpacing() != 0;
    return letters || font.wordSpacing() != 0 || font.capitalization() != QFont::MixedCase;
}

} // namespace

bool PiecesChangeShaping(const QFont& font) {
    // Kerning or a substitution between a space and what follows it moves
    // the glyphs after a cut: a line of many characters, each after a space
    // and before one, is laid out whole and piece by piece, and each
    // piece's place compared.
    static QHash<QString, bool> found;
    const QString key = font.key();
    if (auto known = found.constFind(key); known != found.constEnd())
        return *known;
    QString sample;
    for (char16_t c = 0x21; c < 0x7F; ++c)
        sample += QChar(c) + QStringLiteral("K f ") + QChar(c) + u' ';
    sample += QStringLiteral("\u0442 \u0410 \u00C0 \u00E9 \u0391 \u03B1 \u0416 V. T, W; Y: L' \u0442 ");
    QTextLayout whole;
    const QTextLine line = LayOutOneLine(&whole, sample, font);
    bool changes = SpacesApart(font);
    qreal x = 0;
    qsizetype from = 0;
    for (const qsizetype end : PieceEnds(sample)) {
        if (changes)
            break;
        if (line.cursorToX(int(from)) != x)
            changes = true;
        x += ShapePiece(sample.mid(from, end - from), font)->advance;
        from = end;
    }
    changes = changes || line.horizontalAdvance() != x;
    found.insert(key, changes);
    return changes;
}

ShapedLine::ShapedLine() { whole_.setCacheEnabled(true); }

void ShapedLine::LayOut(const QString& text, const QFont& font, Qt::LayoutDirection direction, int preedit_at,
                        const QString& preedit, const QList<QTextLayout::FormatRange>& formats, PieceCache* cache) {
    const QFontMetricsF metrics(font);
    font_ascent_ = metrics.ascent();
    font_descent_ = metrics.descent();
    size_ = text.size() + preedit.size();
    placed_.clear();
    script_run_ends_.clear();
    whole_laid_out_ = text.isEmpty() || !preedit.isEmpty() || !formats.isEmpty() || direction == Qt::RightToLeft ||
                      NeedsWholeLayout(text) || PiecesChangeShaping(font);
    if (whole_laid_out_) {
        whole_.setText(text);
        whole_.setFont(font);
        QTextOption option = whole_.textOption();
        option.setTextDirection(direction);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        whole_.setTextOption(option);
        whole_.setPreeditArea(preedit.isEmpty() ? -1 : preedit_at, preedit);
        whole_.setFormats(formats);
        whole_.clearLayout();
        whole_.beginLayout();
        const QTextLine line = whole_.createLine();
        whole_.endLayout();
        ascent_ = line.ascent();
        descent_ = line.descent();
        return;
    }
    whole_.clearLayout();
    // The line's baseline is as low as its highest piece needs.
    ascent_ = descent_ = 0;
    ink_ = Ink{};
    qreal x = 0;
    qsizetype from = 0;
    for (const qsizetype end : PieceEnds(text, font)) {
        Placed placed{from, x, cache->Get(text.mid(from, end - from), font)};
        x += placed.piece->advance;
        ascent_ = std::max(ascent_, placed.piece->ascent);
        descent_ = std::max(descent_, placed.piece->descent);
        ink_.highest = std::max(ink_.highest, placed.piece->ink_height);
        ink_.highest_exact = std::max(ink_.highest_exact, placed.piece->ink_bottom - placed.piece->ink_top);
        ink_.top = std::min(ink_.top, placed.piece->ink_top);
        ink_.bottom = std::max(ink_.bottom, placed.piece->ink_bottom);
        placed_.append(std::move(placed));
        from = end;
    }
    script_run_ends_ = ScriptRunEnds(text);
}

qreal ShapedLine::Height() const { return std::ceil(ascent_ + descent_); }

qsizetype ShapedLine::PieceAt(qsizetype position) const {
    const auto after = std::upper_bound(placed_.cbegin(), placed_.cend(), position,
                                        [](qsizetype p, const Placed& placed) { return p < placed.at; });
    return std::max<qsizetype>(0, (after - placed_.cbegin()) - 1);
}

qsizetype ShapedLine::PieceAtX(qreal x) const {
    const auto after = std::upper_bound(placed_.cbegin(), placed_.cend(), x,
                                        [](qreal at_x, const Placed& placed) { return at_x < placed.x; });
    return std::max<qsizetype>(0, (after - placed_.cbegin()) - 1);
}

qreal ShapedLine::CursorToX(int position) const {
    if (whole_laid_out_)
        return whole_.lineAt(0).cursorToX(position);
    const qsizetype at = std::clamp<qsizetype>(position, 0, size_);
    const Placed& placed = placed_[PieceAt(at)];
    return placed.x + placed.piece->CursorX(at - placed.at);
}

int ShapedLine::XToCursor(qreal x, QTextLine::CursorPosition mode) const {
    if (whole_laid_out_)
        return whole_.lineAt(0).xToCursor(x, mode);
    qsizetype index = PieceAtX(x);
    // Exactly at a piece's start, the line finds the character before it
    // under x.
    if (mode == QTextLine::CursorOnCharacter && index > 0 && x == placed_[index].x)
        --index;
    const Placed& placed = placed_[index];
    const QTextLayout& layout = placed.piece->layout;
    int at = layout.lineAt(0).xToCursor(x - placed.x, mode);
    // On its last character, a piece laid out alone answers its end once x
    // passes its glyphs' width; in the line, the next piece starts only at
    // the advance, and the character under x is still that last one.
    if (mode == QTextLine::CursorOnCharacter && at == placed.piece->text.size() && index + 1 < placed_.size() &&
        x <= placed_[index + 1].x)
        at = layout.previousCursorPosition(at);
    return int(placed.at + at);
}

qreal ShapedLine::NaturalWidth() const {
    if (whole_laid_out_)
        return whole_.lineAt(0).naturalTextWidth();
    return placed_.last().x + placed_.last().piece->natural_width;
}

void ShapedLine::DrawPieces(QPainter* painter, const QPointF& position, qsizetype first, qsizetype last) const {
    for (qsizetype i = first; i <= last; ++i) {
        const Placed& placed = placed_[i];
        placed.piece->layout.lineAt(0).draw(
            painter, position + QPointF(placed.x, ascent_ - placed.piece->ascent));
    }
}

void ShapedLine::Draw(QPainter* painter, const QPointF& position, const QTextLayout::FormatRange* selection,
                      const QRectF& clip) const {
    if (whole_laid_out_) {
        QList<QTextLayout::FormatRange> selections;
        if (selection)
            selections.append(*selection);
        whole_.draw(painter, position, selections, clip);
        return;
    }
    // Only the pieces near the clip are drawn.
    qsizetype first = 0, last = placed_.size() - 1;
    if (clip.isValid()) {
        const qreal reach = kInkOverhang * Height();
        first = PieceAtX(clip.left() - position.x() - reach);
        last = PieceAtX(clip.right() - position.x() + reach);
    }
    const qreal height = ascent_ + descent_;
    QRectF line_rect(position.x(), position.y(), NaturalWidth(), height);
    if (clip.isValid())
        line_rect = line_rect & clip;

    // As QTextLayout::draw does: the selection's background in one
    // rectangle at the line's height, out to whole pixels; the text in
    // it in the selection's colour; the rest of the text clipped out of it.
    QPainterPath selected;
    selected.setFillRule(Qt::WindingFill);
    if (selection) {
        const qreal from = CursorToX(selection->start);
        const qreal to = CursorToX(selection->start + selection->length);
        if (to > from) {
            const QRectF rect = line_rect & QRectF(position.x() + from, position.y(), to - from, height);
            selected.addRect(rect.toAlignedRect());
        }
        const QPen pen = painter->pen();
        const QBrush brush = painter->brush();
        painter->setPen(Qt::NoPen);
        painter->setBrush(selection->format.background());
        painter->drawPath(selected);
        painter->setBrush(brush);
        painter->save();
        painter->setClipPath(selected, Qt::IntersectClip);
        painter->setPen(QPen(selection->format.foreground(), 0));
        // Qt draws every glyph of each run of one script the selection
        // touches, clipped to it, so the ink of its neighbours that lean
        // into it shows as selected.
        const qsizetype end = selection->start + selection->length;
        const auto run_of_first = std::upper_bound(script_run_ends_.cbegin(), script_run_ends_.cend(),
                                                   qsizetype(selection->start));
        const qsizetype run_start = run_of_first == script_run_ends_.cbegin() ? 0 : *(run_of_first - 1);
        const auto run_of_last = std::upper_bound(script_run_ends_.cbegin(), script_run_ends_.cend(), end - 1);
        const qsizetype run_end = run_of_last == script_run_ends_.cend() ? size_ : *run_of_last;
        const qsizetype from_piece = std::max(first, PieceAt(run_start));
        const qsizetype to_piece = std::min(last, PieceAt(run_end - 1));
        DrawPieces(painter, position, from_piece, to_piece);
        painter->restore();
        painter->setPen(pen);
    }
    if (!selected.isEmpty()) {
        painter->save();
        QRectF bounds(position.x(), position.y(), NaturalWidth(), Height());
        bounds.setRight(kFarRight);
        if (!clip.isNull())
            bounds = bounds.intersected(clip);
        QPainterPath outside;
        outside.addRect(bounds);
        outside -= selected;
        painter->setClipPath(outside, Qt::IntersectClip);
    }
    DrawPieces(painter, position, first, last);
    if (!selected.isEmpty())
        painter->restore();
}

void ShapedLine::ScriptRunReach(qsizetype offset, qreal* ascent, qreal* descent) const {
    const auto run_end = std::upper_bound(script_run_ends_.cbegin(), script_run_ends_.cend(), offset);
    const qsizetype end = run_end == script_run_ends_.cend() ? size_ : *run_end;
    const qsizetype start = run_end == script_run_ends_.cbegin() ? 0 : *(run_end - 1);
    *ascent = font_ascent_;
    *descent = font_descent_;
    for (qsizetype i = PieceAt(start); i < placed_.size() && placed_[i].at < end; ++i) {
        const Placed& placed = placed_[i];
        qsizetype run_start = placed.at;
        for (const ShapedPiece::FontRun& run : placed.piece->font_runs) {
            const qsizetype run_stop = placed.at + run.end;
            if (run_stop > start && run_start < end) {
                *ascent = std::max(*ascent, run.ascent);
                *descent = std::max(*descent, run.descent);
            }
            run_start = run_stop;
        }
    }
}

void ShapedLine::DrawCursor(QPainter* painter, const QPointF& position, int cursor, int width) const {
    if (whole_laid_out_) {
        whole_.drawCursor(painter, position, cursor, width);
        return;
    }
    const qsizetype at = std::clamp<qsizetype>(cursor, 0, size_);
    qreal base = ascent_, descent = descent_;
    if (at > 0) {
        qreal run_ascent = 0, run_descent = 0;
        ScriptRunReach(at - 1, &run_ascent, &run_descent);
        if (run_ascent > 0)
            base = run_ascent;
        if (run_descent > 0)
            descent = run_descent;
    }
    const qreal x = position.x() + CursorToX(int(at));
    const qreal y = position.y() + (ascent_ - base);
    // Qt's cursor inverts what it covers where the painter can.
    const QPainter::CompositionMode mode = painter->compositionMode();
    if (painter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        painter->setCompositionMode(QPainter::RasterOp_NotDestination);
    painter->fillRect(QRectF(x, y, qreal(width), base + descent), painter->pen().brush());
    painter->setCompositionMode(mode);
}

} // namespace quendle::ui
