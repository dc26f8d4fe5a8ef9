// Character boundaries from ICU's grapheme cluster rules, the local rule for
// linked consonants, and the controls the box shows as spaces.
#include "graphemes.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>

#include "boundaries.h"

namespace quendle::ui {

namespace {

// One character break iterator per thread, opened once: opening one reads
// ICU's rules, pointing it at a text costs nothing, and it reads only the
// code units around the places it is asked about.
class Breaker {
public:
    Breaker() {
        UErrorCode status = U_ZERO_ERROR;
        iterator_ = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        if (U_FAILURE(status)) {
            ubrk_close(iterator_);
            iterator_ = nullptr;
        }
    }
    ~Breaker() { ubrk_close(iterator_); }
    Breaker(const Breaker&) = delete;
    Breaker& operator=(const Breaker&) = delete;

    // The iterator pointed at `text`, or null when ICU could not give one
    // (then every code point is a character of its own). ICU keeps boundaries
    // it found for the text it was given, so it is pointed afresh for each
    // question: the text may have changed in place since.
    UBreakIterator* On(QStringView text) {
        if (!iterator_ || text.size() > INT32_MAX)
            return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        ubrk_setText(iterator_, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), &status);
        return U_SUCCESS(status) ? iterator_ : nullptr;
    }

private:
    UBreakIterator* iterator_ = nullptr;
};

UBreakIterator* BreakerOn(QStringView text) {
    thread_local Breaker breaker;
    return breaker.On(text);
}

bool IsLinker(char32_t c) {
    switch (c) {
    case 0x0A4D: // Gurmukhi virama
    case 0x0BCD: // Tamil pulli
    case 0x0CCD: // Kannada virama
    case 0x1039: // Myanmar invisible (stacking) virama
    case 0x17D2: // Khmer coeng
        return true;
    default:
        return false;
    }
}

int Category(char32_t c) { return u_getIntPropertyValue(UChar32(c), UCHAR_INDIC_SYLLABIC_CATEGORY); }

UScriptCode Script(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(UChar32(c), &status);
    return U_SUCCESS(status) ? script : USCRIPT_INVALID_CODE;
}

// Whether `c` can be the second of two linked consonants: a consonant, and
// in Khmer, whose coeng also subjoins independent vowels, any letter.
bool Linkable(char32_t c, UScriptCode script) {
    if (Script(c) != script)
        return false;
    if (script == USCRIPT_KHMER)
        return u_charType(UChar32(c)) == U_OTHER_LETTER;
    return Category(c) == U_INSC_CONSONANT;
}

int BreakProperty(char32_t c) { return u_getIntPropertyValue(UChar32(c), UCHAR_GRAPHEME_CLUSTER_BREAK); }

// Whether ICU's boundary at `at`, with code points on both sides, is none
// here: linked consonants, or as shown, a space that a mark sits on or
// that follows a prepended sign.
bool Dropped(QStringView text, qsizetype at, Controls controls) {
    if (controls == Controls::kAsShown && (ShownAsSpace(text[at - 1]) || ShownAsSpace(text[at]))) {
        qsizetype units;
        if (ShownAsSpace(text[at]))
            return !ShownAsSpace(text[at - 1]) && BreakProperty(CodePointBefore(text, at, &units)) == U_GCB_PREPEND;
        const int after = BreakProperty(CodePointAt(text, at, &units));
        return after == U_GCB_EXTEND || after == U_GCB_ZWJ || after == U_GCB_SPACING_MARK;
    }
    return LinksConsonants(text, at);
}

// Whether `at` is a boundary when shown: CR and LF are two spaces there.
bool SplitsCrLf(QStringView text, qsizetype at, Controls controls) {
    return controls == Controls::kAsShown && at > 0 && at < text.size() && text[at - 1] == u'\r' && text[at] == u'\n';
}

// Without ICU: a boundary at every code point.
qsizetype NextCodePointFrom(QStringView text, qsizetype at) {
    qsizetype units;
    CodePointAt(text, at, &units);
    return at + units;
}

} // namespace

bool LinksConsonants(QStringView text, qsizetype at) {
    if (at <= 0 || at >= text.size())
        return false;
    qsizetype units;
    const char32_t next = CodePointAt(text, at, &units);
    qsizetype p = at;
    char32_t link = CodePointBefore(text, p, &units);
    p -= units;
    if (link == 0x200D) {
        // Sinhala joins with al-lakuna and ZWJ together.
        if (p <= 0 || text[p - 1] != QChar(0x0DCA))
            return false;
        link = 0x0DCA;
        --p;
    } else if (!IsLinker(link)) {
        return false;
    }
    const UScriptCode script = Script(link);
    if (p <= 0 || !Linkable(next, script))
        return false;
    char32_t before = CodePointBefore(text, p, &units);
    p -= units;
    if (Category(before) == U_INSC_NUKTA && p > 0)
        before = CodePointBefore(text, p, &units);
    return Script(before) == script && Category(before) == U_INSC_CONSONANT;
}

bool IsCharacterBoundary(QStringView text, qsizetype at, Controls controls) {
    if (at <= 0 || at >= text.size())
        return true;
    if (text[at].isLowSurrogate() && text[at - 1].isHighSurrogate())
        return false;
    if (SplitsCrLf(text, at, controls))
        return true;
    UBreakIterator* breaker = BreakerOn(text);
    if (!breaker)
        return true;
    return ubrk_isBoundary(breaker, int32_t(at)) && !Dropped(text, at, controls);
}

qsizetype NextCharacter(QStringView text, qsizetype at, Controls controls) {
    if (at >= text.size())
        return text.size();
    at = std::max<qsizetype>(at, 0);
    if (SplitsCrLf(text, at + 1, controls))
        return at + 1;
    UBreakIterator* breaker = BreakerOn(text);
    if (!breaker)
        return NextCodePointFrom(text, at);
    qsizetype next = ubrk_following(breaker, int32_t(at));
    while (next != UBRK_DONE && next < text.size() && Dropped(text, next, controls))
        next = ubrk_next(breaker);
    return next == UBRK_DONE ? text.size() : next;
}

qsizetype PreviousCharacter(QStringView text, qsizetype at, Controls controls) {
    if (at <= 0)
        return 0;
    at = std::min(at, text.size());
    if (SplitsCrLf(text, at - 1, controls))
        return at - 1;
    UBreakIterator* breaker = BreakerOn(text);
    if (!breaker) {
        qsizetype units;
        CodePointBefore(text, at, &units);
        return at - units;
    }
    qsizetype previous = ubrk_preceding(breaker, int32_t(at));
    while (previous != UBRK_DONE && previous > 0 && Dropped(text, previous, controls))
        previous = ubrk_previous(breaker);
    return previous == UBRK_DONE ? 0 : previous;
}

qsizetype AdvanceCharacters(QStringView text, qsizetype from, qsizetype count) {
    from = std::clamp<qsizetype>(from, 0, text.size());
    if (count <= 0 || from >= text.size())
        return from;
    UBreakIterator* breaker = BreakerOn(text);
    qsizetype at = from;
    if (!breaker) {
        for (; count > 0 && at < text.size(); --count)
            at = NextCodePointFrom(text, at);
        return at;
    }
    at = ubrk_following(breaker, int32_t(from));
    while (at != UBRK_DONE && at < text.size()) {
        if (!Dropped(text, at, Controls::kAsText) && --count == 0)
            return at;
        at = ubrk_next(breaker);
    }
    return text.size();
}

qsizetype CharacterCount(QStringView text) {
    if (text.isEmpty())
        return 0;
    UBreakIterator* breaker = BreakerOn(text);
    qsizetype count = 0;
    if (!breaker) {
        for (qsizetype at = 0; at < text.size(); at = NextCodePointFrom(text, at))
            ++count;
        return count;
    }
    for (qsizetype at = ubrk_following(breaker, 0); at != UBRK_DONE; at = ubrk_next(breaker))
        if (at >= text.size() || !Dropped(text, at, Controls::kAsText))
            ++count;
    return count;
}

std::vector<qsizetype> CharacterBoundaries(QStringView text) {
    std::vector<qsizetype> at;
    if (text.isEmpty())
        return at;
    UBreakIterator* breaker = BreakerOn(text);
    if (!breaker) {
        for (qsizetype b = NextCodePointFrom(text, 0); b <= text.size(); b = NextCodePointFrom(text, b)) {
            at.push_back(b);
            if (b == text.size())
                break;
        }
        return at;
    }
    for (qsizetype b = ubrk_following(breaker, 0); b != UBRK_DONE; b = ubrk_next(breaker))
        if (b >= text.size() || !Dropped(text, b, Controls::kAsText))
            at.push_back(b);
    return at;
}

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
