// The editor's helpers for characters the user sees: which code units are
// plain characters, around which no boundary rule looks, and code points
// and surrogate pairs kept whole.
#include "graphemes.h"

namespace quendle::ui {

namespace {

// Code points whose grapheme break property is "Other" (or "Control", or a
// whole Hangul syllable) in blocks that hold no combining marks, prepended
// signs or jamo: Latin, Greek, Cyrillic, Hebrew and Arabic letters, general
// punctuation, CJK symbols, kana, ideographs and Hangul syllables. Everything
// else counts as not plain, which only makes a recount look a little further.
struct Range {
    char16_t first, last;
};
constexpr Range kPlain[] = {
    {0x0000, 0x02FF}, // ASCII, Latin-1, Latin Extended-A and -B, IPA, spacing modifiers
    {0x0370, 0x03FF}, // Greek
    {0x0400, 0x0482}, // Cyrillic, up to the combining marks at U+0483
    {0x048A, 0x052F}, // Cyrillic
    {0x05D0, 0x05EA}, // Hebrew letters
    {0x0621, 0x064A}, // Arabic letters
    {0x1E00, 0x1FBC}, // Latin Extended Additional, Greek Extended
    {0x2010, 0x2027}, // punctuation
    {0x2030, 0x205E}, // punctuation
    {0x3000, 0x3029}, // CJK symbols, up to the tone marks at U+302A
    {0x3030, 0x303F}, // CJK symbols
    {0x3041, 0x3096}, // Hiragana, up to the combining sound marks at U+3099
    {0x309B, 0x30FF}, // Hiragana and Katakana
    {0x3400, 0x4DBF}, // CJK ideographs, extension A
    {0x4E00, 0x9FFF}, // CJK ideographs
    {0xAC00, 0xD7A3}, // Hangul syllables
    {0xFF01, 0xFF9D}, // full-width forms, up to the sound marks at U+FF9E
};

} // namespace

bool IsPlain(QChar c) {
    const char16_t u = c.unicode();
    for (const Range& range : kPlain) {
        if (u < range.first)
            return false;
        if (u <= range.last)
            return true;
    }
    return false;
}

} // namespace quendle::ui
