#pragma once

// Which stretch of a long text to lay out: enough around the cursor to fill
// a few widths of the box, with edges that split nothing, and kept where it
// is while the cursor stays well inside it.

#include <QStringView>

#include <functional>

namespace quendle::ui {

// A text of up to this many code units is laid out whole; a longer one only
// around what is seen.
constexpr qsizetype kWholeLayoutUnits = 1024;
// How far the laid-out stretch reaches on either side of the place it is
// laid out around, at the least, and at the most when its characters are so
// narrow that it needs more to fill a few widths of the box; and how far it
// may grow to take in a run that reads against the text's direction.
constexpr qsizetype kStretchMargin = 256;
constexpr qsizetype kWidestMargin = 16384;
constexpr int kWidthsOnEitherSide = 3;
constexpr qsizetype kLongestRun = 4096;

// The code units [from, to) of the text.
struct Stretch {
    qsizetype from = 0;
    qsizetype to = 0;
};

// Whether the stretch `laid_out` no longer serves a cursor at `cursor`: it
// comes within a quarter margin of an edge that is not the text's.
bool NeedsNewStretch(qsizetype text_size, Stretch laid_out, qsizetype margin, qsizetype cursor);

// The stretch to lay out first: the one laid out before (`previous`, as
// long as it was) while it still holds the cursor well inside, else one
// `margin` either side of the cursor, its edges made safe.
Stretch FirstStretch(QStringView text, bool right_to_left, qsizetype cursor, Stretch previous, qsizetype margin);

// Widens `stretch`, laid out `width` pixels wide, while it is narrower than
// `wanted` and the margin may still double: `lay_out` lays out each wider
// stretch and answers its width.
void GrowStretch(QStringView text, bool right_to_left, qsizetype cursor, int wanted, qreal width, Stretch* stretch,
                 qsizetype* margin, const std::function<qreal(Stretch)>& lay_out);

} // namespace quendle::ui
