#pragma once

#include <QString>

namespace quendle::bench {

// Long texts for the benchmarks, the same on every run. Lengths count
// user-perceived characters, as the window does.

// Words of ASCII letters separated by spaces.
QString AsciiText(int characters);

// Latin words with combining accents, Cyrillic words, runs of CJK ideographs,
// emoji with skin-tone modifiers, ZWJ family sequences and flags, separated by
// spaces.
QString MixedText(int characters);

// Thai words, with a space after every few of them or with none: Thai is
// written without spaces between words, and the dictionary that finds them
// looks along the whole run of the script.
QString ThaiText(int units, bool spaces);

// The kinds of text a key is timed in against ASCII, each `units` code
// units long (not characters: a letter with twenty marks is 21 units). The
// name is the benchmark's and the report's; the key is the character typed.
struct KindOfText {
    const char* name;
    const char* what;
    char32_t key;
};
extern const KindOfText kKindsOfText[];
extern const int kKindsOfTextCount;
QString TextOfKind(const char* name, int units);

// A position near the middle of `text` where a character starts (before a
// space), for typing into the middle of a long text.
qsizetype MiddleOf(const QString& text);

} // namespace quendle::bench
