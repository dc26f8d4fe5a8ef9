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

// The window counts what the user sees as one character, where the editor
// puts its boundaries (editor/core/graphemes.h): an extended grapheme
// cluster ("e" with a combining accent, a flag, an emoji sequence joined by
// ZWJ, a Devanagari conjunct). Text made only of characters below the
// combining marks (U+0300), ASCII and Latin-1 among them, is one character
// per code unit except that CR LF is one.

// The number of characters, at most the largest 32-bit count.
std::int32_t GraphemeCount(QStringView text);

// The characters of `piece` (offset and count in characters), never split.
QString GraphemeSlice(QStringView text, TPiece piece);

// The number of characters of `after`, a text made from one of `before`
// characters by replacing the code units `removed`, which began at code unit
// `position`, with the `inserted` code units of `after` from `position`.
// Only the characters around the change are looked at, in every script,
// however long the text: whether a boundary lies at a place depends only on
// the text before it and the code point after it, so the boundaries a
// little before the change stay where they were; and after the first
// boundary past the change that the text had before too, the characters
// follow from the text after it alone.
qsizetype RecountAfterChange(QStringView after, qsizetype before, qsizetype position, QStringView removed,
                             qsizetype inserted);

} // namespace quendle::ui
