// The editor's helpers for the characters a user sees: where a boundary
// between characters lies whatever surrounds it, and code points and
// surrogate pairs kept whole. They let the editor and its users look at a
// few code units around a place instead of the whole of a long text.
#pragma once

#include <QChar>
#include <QStringView>

namespace quendle::ui {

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
// a surrogate pair: between a high surrogate and the low one after it. (A
// lone half next to an edge is a character of its own, and stays out.)
inline void KeepPairsWhole(QStringView text, qsizetype* from, qsizetype* to) {
    if (*from > 0 && *from < text.size() && text[*from].isLowSurrogate() && text[*from - 1].isHighSurrogate())
        --*from;
    if (*to > 0 && *to < text.size() && text[*to - 1].isHighSurrogate() && text[*to].isLowSurrogate())
        ++*to;
}

} // namespace quendle::ui
