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
// plain characters meet (see IsPlainBoundary), so the count before that place
// and after it stays as it was. That holds only when neither text has a
// character of the scripts TailoredCount counts; with one, count the whole
// text instead.
qsizetype RecountAfterChange(QStringView after, qsizetype before, qsizetype position, QStringView removed,
                             qsizetype inserted);

// Whether `c` is a plain character: one of the letters, digits, punctuation,
// symbols, spaces and controls of the common scripts that neither joins with
// a neighbour (no combining mark, no prepended sign, no Hangul jamo) nor takes
// part in a sequence that the rules count from its start (no regional
// indicator of a flag, no ZWJ, no half of a surrogate pair).
bool IsPlain(QChar c);

// Whether a character boundary lies between the code units `left` and
// `right` whatever surrounds them, with no rule looking across it: both are
// plain and they are not CR followed by LF.
inline bool IsPlainBoundary(QChar left, QChar right) {
    return IsPlain(left) && IsPlain(right) && !(left == u'\r' && right == u'\n');
}

// The code point that starts at code unit `at` of `text`, and in `units` how
// many code units it takes: two for a surrogate pair, else one (a lone
// surrogate stands for itself).
inline char32_t CodePointAt(QStringView text, qsizetype at, qsizetype* units) {
    const char16_t c = text[at].unicode();
    if (QChar::isHighSurrogate(c) && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text[at + 1].unicode());
    }
    *units = 1;
    return c;
}

// Widens the code units [from, to) of `text` by one where an edge would cut
// a surrogate pair: a stretch that starts at a low surrogate or ends at a
// high one.
inline void KeepPairsWhole(QStringView text, qsizetype* from, qsizetype* to) {
    if (*from > 0 && *from < text.size() && text[*from].isLowSurrogate())
        --*from;
    if (*to > 0 && *to < text.size() && text[*to - 1].isHighSurrogate())
        ++*to;
}

} // namespace quendle::ui
