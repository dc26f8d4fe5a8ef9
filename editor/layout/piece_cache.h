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
// first once more are kept than the capacity or than the bound in bytes.
// The capacity grows to hold what one laid-out stretch needs (KeepAtLeast),
// so that laying out the same stretch again shapes nothing; the bound in
// bytes holds whatever the stretch.
class PieceCache {
public:
    // Some 2.3 KiB each: a few times the pieces of a stretch of words.
    static constexpr qsizetype kDefaultCapacity = 256;
    static constexpr qsizetype kDefaultByteBound = qsizetype(6) << 20;

    explicit PieceCache(qsizetype capacity = kDefaultCapacity, qsizetype byte_bound = kDefaultByteBound)
        : least_capacity_(capacity), capacity_(capacity), byte_bound_(byte_bound) {}

    // The piece `text` shaped in `font`; a new font forgets every piece
    // kept in the one before.
    std::shared_ptr<const ShapedPiece> Get(const QString& text, const QFont& font);
    // Keeps room for `pieces`, the pieces of the stretch just laid out,
    // twice over (the stretch before an edit and after it); the capacity
    // never falls below the one the cache was made with.
    void KeepAtLeast(qsizetype pieces);

    // The bytes a piece of `units` code units is counted as: its text, its
    // layout's glyphs and cursor positions, and the entry around it.
    static qsizetype BytesOf(qsizetype units);

private:
    friend class PieceCacheTestAccess;

    struct Entry {
        QString text;
        std::shared_ptr<const ShapedPiece> piece;
    };
    void Trim();

    qsizetype least_capacity_;
    qsizetype capacity_;
    qsizetype byte_bound_;
    qsizetype bytes_ = 0;
    QFont font_;
    bool has_font_ = false;
    // Most recently used first.
    std::list<Entry> entries_;
    QHash<QString, std::list<Entry>::iterator> index_;
    qint64 lookups_ = 0;
    qint64 shaped_ = 0;
};

} // namespace quendle::ui
