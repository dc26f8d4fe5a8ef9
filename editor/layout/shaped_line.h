#pragma once

// One line of text shaped for the screen: put together from pieces shaped
// once and kept (placed side by side by their advances, on one baseline),
// or, where pieces would not look exactly as one layout of the whole line
// does, laid out whole. Answers where positions are, which position lies
// under an x, and draws the line with its selection and cursor as
// QTextLayout draws one line.

#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTextLayout>

#include <memory>

#include "editor/layout/piece_cache.h"

class QPainter;

namespace quendle::ui {

class ShapedLine {
public:
    ShapedLine();

    // Lays out `text` in `font`, with `preedit` shown at `preedit_at` and
    // `formats` over the text with the pre-edit in it.
    void LayOut(const QString& text, const QFont& font, Qt::LayoutDirection direction, int preedit_at,
                const QString& preedit, const QList<QTextLayout::FormatRange>& formats, PieceCache* cache);

    // Whether the line was laid out whole rather than from pieces.
    bool LaidOutWhole() const { return whole_laid_out_; }
    // The pieces, where the line was put together from them.
    qsizetype PieceCount() const { return placed_.size(); }

    // Positions count the pre-edit's code units where one is shown.
    qreal CursorToX(int position) const;
    int XToCursor(qreal x, QTextLine::CursorPosition mode) const;
    // How wide the line's text is, its last glyph's ink included.
    qreal NaturalWidth() const;
    qreal Ascent() const { return ascent_; }
    qreal Descent() const { return descent_; }
    // The line's height in whole pixels, rounded up, as QTextLine gives it.
    qreal Height() const;
    // How high its pieces' ink reaches, each measured once when shaped: the
    // highest piece's height in whole pixels and exactly, and how high and
    // low all of them reach together (top negative). Only where the line
    // was put together from pieces.
    struct Ink {
        int highest = 0;
        qreal highest_exact = 0;
        qreal top = 0;
        qreal bottom = 0;
    };
    const Ink& PiecesInk() const { return ink_; }

    // Draws the line with its top left at `position`, with `selection`
    // (when not null) drawn as QTextLayout::draw draws one: the background
    // in rectangles the line's height, the text inside them in its colour
    // and outside them in the painter's pen.
    void Draw(QPainter* painter, const QPointF& position, const QTextLayout::FormatRange* selection,
              const QRectF& clip) const;
    // Draws the cursor before `position`, as high as the fonts of the text
    // before it, as QTextLayout::drawCursor does.
    void DrawCursor(QPainter* painter, const QPointF& position, int cursor, int width) const;

private:
    struct Placed {
        qsizetype at = 0;
        qreal x = 0;
        std::shared_ptr<const ShapedPiece> piece;
    };
    // The placed piece that holds `position`: the last one starting at or
    // before it.
    qsizetype PieceAt(qsizetype position) const;
    // The first placed piece whose advance reaches past `x`.
    qsizetype PieceAtX(qreal x) const;
    void DrawPieces(QPainter* painter, const QPointF& position, qsizetype first, qsizetype last) const;
    // How high and low the fonts of the run of one script that holds the
    // character at `offset` reach, as the cursor after it is drawn.
    void ScriptRunReach(qsizetype offset, qreal* ascent, qreal* descent) const;

    QTextLayout whole_;
    bool whole_laid_out_ = true;
    QList<Placed> placed_;
    // Where each run of one script ends, as Qt splits a line into items.
    QList<qsizetype> script_run_ends_;
    qsizetype size_ = 0;
    Ink ink_;
    qreal ascent_ = 0;
    qreal descent_ = 0;
    // The font's own reach, which every run of the line's has at least.
    qreal font_ascent_ = 0;
    qreal font_descent_ = 0;
};

// Whether cutting a line after its spaces can change how it is drawn in
// `font`: the font shapes a space together with the character after it
// (kerning, substitutions), or spaces letters or words apart. Found once
// for each font.
bool PiecesChangeShaping(const QFont& font);

} // namespace quendle::ui
