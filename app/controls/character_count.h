// The edit box's count of characters for the window's rules: the text's
// length as the user sees it, kept up to date around each change, and the
// characters of the piece "Go" cuts out. Qt Core only, so that it is tested
// without a display.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

#include "logic/selection.h"

namespace quendle::ui {

// The window counts what the user sees as one character: an extended grapheme
// cluster, as Qt's boundary finder gives them ("e" with a combining accent, a
// flag, an emoji sequence joined by ZWJ). Text made only of characters below
// the combining marks (U+0300), ASCII and Latin-1 among them, is one character
// per code unit except that CR LF is one.

// The number of characters, at most the largest 32-bit count.
std::int32_t GraphemeCount(QStringView text);

// The characters of `piece` (offset and count in characters), never split.
QString GraphemeSlice(QStringView text, TPiece piece);

// The number of code points in `text` of the scripts for which the boundary
// finder applies rules of its own over whole runs of the script (the Indic
// scripts, Sinhala, Thai, Lao, Tibetan, Myanmar and Khmer). Such a run takes in
// the neutral characters around it, digits, spaces and line breaks among
// them, so where they begin a character can depend on a letter far away.
qsizetype TailoredCount(QStringView text);

// The number of characters of `after`, a text made from one of `before`
// characters by replacing the code units `removed`, which began at code unit
// `position`, with the `inserted` code units of `after` from `position`.
// Only a few characters around the change are looked at, however long the
// text: the boundary rules reach no further than the nearest place where two
// plain characters meet (see IsPlainBoundary in editor/core/graphemes.h), so
// the count before that place and after it stays as it was. That holds only
// when neither text has a character of the scripts TailoredCount counts; with
// one, count the whole text instead.
qsizetype RecountAfterChange(QStringView after, qsizetype before, qsizetype position, QStringView removed,
                             qsizetype inserted);

} // namespace quendle::ui
