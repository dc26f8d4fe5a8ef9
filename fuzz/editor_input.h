// What the line-editing control's fuzz targets share: the input read as a
// stream of choices, the characters a user may type, and the numbers a
// program may pass for positions.
#pragma once

#include <QString>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "byte_input.h"

namespace quendle::fuzz {

// What a user types, a key at a time: plain letters, marks that combine
// with what is before them, CJK, emoji sequences and flags, both
// right-to-left scripts with their marks, Thai, halves of surrogate pairs on
// their own, control characters and NUL, and the marks and isolates that
// steer the direction.
inline QString Typed(std::uint8_t n) {
    static const char16_t* const kAlphabet[] = {
        u"a", u"b", u"x", u"Z", u"1", u"7", u" ", u" ", u".", u"-", u",", u"'", u"\t",
        u"\u0301", u"\u0308", u"e\u0301", u"\u0338",                               // combining marks
        u"\u4F60", u"\u597D", u"\uFF0C", u"\u754C",                                // CJK
        u"\U0001F468\u200D\U0001F469\u200D\U0001F467", u"\U0001F44D\U0001F3FD",  // ZWJ sequence, skin tone
        u"\U0001F44D", u"\U0001F3FD", u"\u200D",                                   // their parts alone
        u"\U0001F1EF\U0001F1F5", u"\U0001F1E9", u"\U0001F1EA",                     // a flag, regional letters
        u"\u05E9", u"\u05DC", u"\u05D5", u"\u05B8",                                // Hebrew, a point
        u"\u0645", u"\u0631", u"\u062D", u"\u064E", u"\u0663",                     // Arabic, a vowel, a digit
        u"\u0E2A", u"\u0E27", u"\u0E31", u"\u0E49", u"\u0E14",                     // Thai and its marks
        u"\xD800", u"\xDBFF", u"\xDC00", u"\xDFFF",                                // lone surrogates
        u"\x01", u"\x07", u"\n", u"\r", u"\x1B", u"\x7F",                  // control characters
        u"\u200E", u"\u200F", u"\u061C", u"\u202A", u"\u202B", u"\u202C", u"\u202E", // bidi marks, embeddings
        u"\u2066", u"\u2067", u"\u2068", u"\u2069",                                // isolates
        u"\u00A0", u"\u2028", u"\uFEFF", u"\u00AD", u"\u0300a",
    };
    constexpr std::size_t kCount = std::size(kAlphabet);
    if (n % 64 == 63)
        return QString(QChar(u'\0')); // NUL, which no literal above can hold
    return QString::fromUtf16(kAlphabet[n % kCount]);
}

// A text of `items` typed characters.
inline QString TypedText(Input& in, int items) {
    QString text;
    for (int i = 0; i < items; ++i)
        text += Typed(in.Byte());
    return text;
}

// A position or a length as a program may pass it: near the text's ends,
// far outside it, or the extremes of an int.
inline int Position(Input& in, int size) {
    const std::uint8_t b = in.Byte();
    switch (b % 12) {
    case 0:
        return INT_MIN;
    case 1:
        return INT_MAX;
    case 2:
        return -1 - int(in.Byte() % 4);
    case 3:
        return size;
    case 4:
        return size + 1 + int(in.Byte() % 4);
    case 5:
        return size - 1;
    case 6:
        return int(in.Number(4)); // any int, as its bits say
    case 7:
        return -int(in.Byte());
    default:
        return size > 0 ? int(in.Byte() % (size + 1)) : 0;
    }
}

// The text as both editors lay it out: control characters other than tab,
// and the line and paragraph separators, show as spaces, and are clustered
// as such.
inline QString Displayed(const QString& text) {
    QString shown = text;
    for (QChar& c : shown)
        if ((c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return shown;
}

} // namespace quendle::fuzz

// Fontconfig's caches, filled as fonts are first matched, stay until exit,
// out of the program's reach; LeakSanitizer is told so. (One fuzz target per
// binary includes this.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
