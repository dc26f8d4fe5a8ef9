#pragma once

// Pieces of a line shaped once and kept: a word with the spaces after it,
// or an emoji sequence, laid out on its own in a font, with what placing,
// drawing and measuring it needs. Qt decodes a colour emoji's bitmap every
// time it lays one out, so a line is put together from kept pieces and
// only the pieces an edit touched are shaped again.

#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <QTextLine>

#include <list>
#include <memory>

namespace quendle::ui {

struct ShapedPiece {
    QString text;
    // Laid out on one line, left to right, its trailing spaces included;
    // drawn as it is, never laid out again.
    QTextLayout layout;
    // How far the next piece starts, and how wide the piece's ink and
    // advance reach together (past the advance where the last glyph leans
    // out).
    qreal advance = 0;
    qreal natural_width = 0;
    qreal ascent = 0;
    qreal descent = 0;
    // The x of cursor position `position`, 0 to the text's size. Each is
    // measured when first asked for and kept: a piece's layout answers one
    // position in time that grows with the position, so measuring all of a
    // long piece's positions up front (a cluster of thousands of marks)
    // would cost far more than the few a key asks for.
    qreal CursorX(qsizetype position) const;
    mutable QList<qreal> cursor_x;
    // How high and low each run of characters drawn in one font reaches,
    // in that font: the line's cursor is as high as the fonts of the script
    // run before it.
    struct FontRun {
        qsizetype end = 0;
        qreal ascent = 0;
        qreal descent = 0;
    };
    QList<FontRun> font_runs;
    // How high and low its glyphs' ink reaches from the baseline (top is
    // negative), and its height in whole pixels as QFontMetrics gives it.
    qreal ink_top = 0;
    qreal ink_bottom = 0;
    int ink_height = 0;
};

// Lays `text` out in `font` on one line, left to right, its trailing spaces
// included.
QTextLine LayOutOneLine(QTextLayout* layout, const QString& text, const QFont& font);

// Shapes `text` on its own in `font`, left to right.
std::shared_ptr<const ShapedPiece> ShapePiece(const QString& text, const QFont& font);

// The pieces lately shaped in one font, the least recently used forgotten
// first once more than `capacity` are kept. A piece longer than
// `kLongestPieceKept` code units (a paste without spaces, a run of CJK) is
// shaped each time it is asked for and not kept: it is seldom met twice.
class PieceCache {
public:
    static constexpr qsizetype kLongestPieceKept = 64;
    // Some 2.3 KiB each: a few times the pieces of a stretch laid out.
    static constexpr qsizetype kDefaultCapacity = 256;

    explicit PieceCache(qsizetype capacity = kDefaultCapacity) : capacity_(capacity) {}

    // The piece `text` shaped in `font`; a new font forgets every piece
    // kept in the one before.
    std::shared_ptr<const ShapedPiece> Get(const QString& text, const QFont& font);

    qsizetype size() const { return entries_.size(); }
    qsizetype capacity() const { return capacity_; }
    // How many pieces were asked for, and how many of them were shaped.
    qint64 lookups() const { return lookups_; }
    qint64 shaped() const { return shaped_; }

private:
    struct Entry {
        QString text;
        std::shared_ptr<const ShapedPiece> piece;
    };
    qsizetype capacity_;
    QFont font_;
    bool has_font_ = false;
    // Most recently used first.
    std::list<Entry> entries_;
    QHash<QString, std::list<Entry>::iterator> index_;
    qint64 lookups_ = 0;
    qint64 shaped_ = 0;
};

} // namespace quendle::ui
