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

} // namespace quendle::ui
