// The characters a user sees: where one ends and the next begins, for the
// count, the piece "Go" cuts, the cursor's steps, Backspace, Delete and
// selections alike. A character is an extended grapheme cluster as ICU
// finds it, with one local rule on top (see below); every question looks at
// a few code units around a place, never at the whole of a long text. Also
// the editor's helpers for code points and surrogate pairs kept whole.
#pragma once

#include <QChar>
#include <QStringView>

#include <vector>

namespace quendle::ui {

// How the characters the edit box draws as spaces are taken: as the
// controls and separators they are (the count and the cut), or as the
// spaces they show as (the cursor's stops, which are where the drawn line
// has them: CR LF is then two characters, and a mark after a control sits
// on it).
enum class Controls { kAsText, kAsShown };

// The local rule. Where a virama, coeng or (Sinhala) al-lakuna with ZWJ
// links two consonants into one stacked or joined shape, readers see one
// character and the shaper draws no place between them; Unicode's rules
// link consonants only in the scripts whose viramas it marks as linkers,
// and leave a boundary before the second consonant in Gurmukhi, Tamil
// (க்ஷ), Kannada, Myanmar (the stacking U+1039), Khmer (consonant, coeng,
// consonant) and Sinhala (consonant, al-lakuna, ZWJ, consonant). There the
// boundary is dropped: the consonant before the link (after any nukta),
// the link and the letter after it, all of one script, are kept together.
// It looks at no more than four code points before the place and one after.
bool LinksConsonants(QStringView text, qsizetype at);

// Whether a character boundary lies at code unit `at` of `text` (always at
// 0 and at the end, never inside a surrogate pair).
bool IsCharacterBoundary(QStringView text, qsizetype at, Controls controls = Controls::kAsText);
// The nearest boundary after `at` (the end from the end), and before it (0
// from 0).
qsizetype NextCharacter(QStringView text, qsizetype at, Controls controls = Controls::kAsText);
qsizetype PreviousCharacter(QStringView text, qsizetype at, Controls controls = Controls::kAsText);
// Where the `count` characters from the boundary `from` end, or the text's
// end when fewer remain; counted as text.
qsizetype AdvanceCharacters(QStringView text, qsizetype from, qsizetype count);
// The number of characters of the whole text, counted as text.
qsizetype CharacterCount(QStringView text);
// Every boundary of `text` after its start, its end the last, counted as
// text.
std::vector<qsizetype> CharacterBoundaries(QStringView text);

// Whether `c` is a plain character: one of the letters, digits, punctuation,
// symbols, spaces and controls of the common scripts that neither joins with
// a neighbour (no combining mark, no prepended sign, no Hangul jamo) nor takes
// part in a sequence that the rules count from its start (no regional
// indicator of a flag, no ZWJ, no half of a surrogate pair).
bool IsPlain(QChar c);

// Whether a character boundary lies between the code units `left` and
// `right` whatever surrounds them, with no rule looking across it: both are
// plain and they are not CR followed by LF. A quick answer that needs no
// lookup; IsCharacterBoundary gives it for every character.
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

// The code point that ends at code unit `at` of `text` (at > 0), and in
// `units` how many code units it takes.
inline char32_t CodePointBefore(QStringView text, qsizetype at, qsizetype* units) {
    const char16_t c = text[at - 1].unicode();
    if (QChar::isLowSurrogate(c) && at >= 2 && text[at - 2].isHighSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(text[at - 2].unicode(), c);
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
