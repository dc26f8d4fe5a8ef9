#pragma once

// Where a line of text may be cut into pieces that are shaped on their own
// and still look exactly as they do in one layout of the whole line, and
// what keeps a line from being cut at all.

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

// Whether `text` holds what only a layout of the whole line places as it
// should: characters that read right to left or as Arabic numbers,
// bidirectional controls (their order is the whole line's), tabs (their
// width depends on where they fall) or soft hyphens (shown only at a line's
// end).
bool NeedsWholeLayout(QStringView text);

} // namespace quendle::ui
