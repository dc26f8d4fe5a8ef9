#pragma once

// Where a line of text may be cut into pieces that are shaped on their own
// and still look exactly as they do in one layout of the whole line, and
// what keeps a line from being cut at all.

#include <QFont>
#include <QList>
#include <QStringView>

namespace quendle::ui {

// The ends of the pieces `text` is cut into, in order, the last being the
// text's end (none for an empty text). A piece is a word and the spaces
// after it; an emoji sequence other than a flag is a piece of its own, so
// that typing next to one never shapes it again. No cut comes before a
// combining mark, a joiner, a variation selector or an emoji modifier, or
// inside a run of regional indicators, whose flags the emoji font pairs
// across their edges.
QList<qsizetype> PieceEnds(QStringView text);

// The same, and within what spaces do not cut (CJK, Thai, Lao, Khmer and
// Myanmar, a long word of any script, a run of flags) also between
// characters where `font` shapes the two sides apart exactly as together:
// each CJK ideograph, kana or full-width symbol on its own; each flag where
// the emoji font's glyphs meet (it joins two indicators into a flag it
// knows from the run's start, and leaves one that makes none alone); and
// elsewhere about every few characters, where the characters around the
// boundary say (so that an edit moves no cut but its own neighbours').
QList<qsizetype> PieceEnds(QStringView text, const QFont& font);

// Whether `font` draws `left` followed by `right` (each a whole character)
// exactly as it draws each of them alone, the second placed at the first's
// advance: the same glyphs of the same fonts at the same places. Found once
// for each font and pair, CJK ideographs and kana standing for their kind.
bool ShapesApart(const QFont& font, QStringView left, QStringView right);

// Whether `text` holds what only a layout of the whole line places as it
// should: characters that read right to left or as Arabic numbers,
// bidirectional controls (their order is the whole line's), tabs (their
// width depends on where they fall) or soft hyphens (shown only at a line's
// end).
bool NeedsWholeLayout(QStringView text);

} // namespace quendle::ui
