/*
 * Generates the long benchmark texts deterministically. Every generator makes its own Random from
 * one fixed seed, so the same arguments give the same text on each call. AsciiText and MixedText
 * aim at a length in characters, while TextOfKind and ThaiText aim at a length in code units.
 * TextOfKind picks a generator by a name from kKindsOfText, and most of the word-based kinds go
 * through FromWords. MiddleOf finds where a benchmark types into the result.
 */
#include "texts.h"

#include <QStringList>

#include "common/random.h"

namespace quendle::bench {

namespace {

// The tests' seeded generator, always from the same seed, so that every run
// types into the same text.
class Random : public quendle::tests::Random {
public:
    Random() : quendle::tests::Random(2463534242u) {}
};

// Appends n letters, each the code point `first` offset by random.Below(span), one UTF-16 unit
// apiece.
void AppendLetters(QString& out, int n, Random& random, char16_t first, int span) {
    for (int i = 0; i < n; ++i)
        out += QChar(char16_t(first + random.Below(span)));
}

} // namespace

// Each word after the first gets a space in front. The loop runs until the size reaches
// `characters`, so the last word is cut to fit. A count of zero or less returns an empty string.
QString AsciiText(int characters) {
    Random random;
    QString text;
    text.reserve(characters);
    while (text.size() < characters) {
        if (!text.isEmpty())
            text += u' ';
        AppendLetters(text, 2 + random.Below(8), random, u'a', 26);
    }
    text.truncate(characters);
    return text;
}

// `count` counts user-perceived characters, not code units. A space counts one, a letter with its
// optional accent counts one, and each emoji or flag sequence counts one, though it spans several
// units.
QString MixedText(int characters) {
    static constexpr char16_t kAccents[] = {0x0301, 0x0308, 0x0327, 0x0302};
    Random random;
    QString text;
    int count = 0; // characters so far
    while (count < characters) {
        if (count > 0) {
            text += u' ';
            ++count;
        }
        // A space can use up the last character; the loop then stops, and the text ends in that
        // space.
        const int left = characters - count;
        if (left == 0)
            break;
        // Capping the run at `left` keeps `count` from passing `characters`, so the result has
        // exactly that many characters.
        const int n = std::min(left, 1 + random.Below(6));
        // Values 0 and 1 both give Latin; any value past 5 falls to the flags.
        switch (random.Below(7)) {
        case 0: // Latin with combining accents
        case 1:
            for (int i = 0; i < n; ++i) {
                text += QChar(char16_t(u'a' + random.Below(26)));
                if (random.Below(3) == 0)
                    text += QChar(kAccents[random.Below(4)]);
            }
            // An accent joins the letter before it, so only the letters are counted.
            count += n;
            break;
        case 2: // Cyrillic
            AppendLetters(text, n, random, 0x0430, 32);
            count += n;
            break;
        case 3: // CJK ideographs
            AppendLetters(text, n, random, 0x4E00, 0x5000);
            count += n;
            break;
        case 4: // thumbs up with a skin tone
            text += QStringLiteral("\U0001F44D");
            text += QChar::fromUcs4(0x1F3FB + random.Below(5));
            count += 1;
            break;
        case 5: // a family joined by ZWJ
            text += QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467");
            count += 1;
            break;
        default: // a run of flags
            for (int i = 0; i < n; ++i) {
                text += QChar::fromUcs4(0x1F1E6 + random.Below(26));
                text += QChar::fromUcs4(0x1F1E6 + random.Below(26));
            }
            // Each flag is two regional indicators, four code units, and counts as one character.
            count += n;
            break;
        }
    }
    return text;
}

namespace {

// Adds whole words until the size reaches `units`, then cuts to `units`. The loop counter `i` is
// not used. `extras` is indexed only when `extra_every` is positive, so a caller passing
// `extra_every` must also pass a non-empty list.
QString FromWords(int units, Random& random, const QStringList& words, bool spaces, const QStringList& extras = {},
                  int extra_every = 0) {
    QString text;
    text.reserve(units + 64);
    for (int i = 0; text.size() < units; ++i) {
        if (spaces && !text.isEmpty())
            text += u' ';
        if (extra_every > 0 && random.Below(extra_every) == 0)
            text += extras[random.Below(int(extras.size()))];
        else
            text += words[random.Below(int(words.size()))];
    }
    // Never end inside a surrogate pair.
    if (text.size() > units && text[units].isLowSurrogate())
        ++units;
    text.truncate(units);
    return text;
}

// Emoji sequences of two to eight code units, each meant as one character, mixed into the
// Devanagari, Hebrew and Arabic words.
const QStringList kEmoji = {QStringLiteral("\U0001F44D\U0001F3FD"), QStringLiteral("\U0001F600"),
                            QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467"),
                            QStringLiteral("\U0001F1EB\U0001F1F7")};

} // namespace

// The count below follows this array's size, but TextOfKind matches on the names. A row whose name
// TextOfKind does not test falls through to the flags text.
const KindOfText kKindsOfText[] = {
    {"ascii", "ASCII words (baseline)", U'x'},
    {"mixed", "mixed Latin, CJK, emoji, flags", U'x'},
    {"thai", "Thai, written as Thai is, with no spaces", U'\u0E01'},
    {"cjk", "CJK with no spaces", U'\u4E2D'},
    {"long_word", "one long word (a URL, a hash)", U'x'},
    {"devanagari", "Devanagari words and emoji", U'\u0915'},
    {"hebrew", "Hebrew words and emoji", U'\u05E9'},
    {"arabic", "Arabic words and emoji", U'\u0639'},
    {"isolates", "Latin with a bidi isolate around every third word", U'x'},
    {"marks", "letters with 20 combining marks each", U'x'},
    {"families", "emoji ZWJ families only", U'x'},
    {"flags", "flags only", U'x'},
};
const int kKindsOfTextCount = int(sizeof(kKindsOfText) / sizeof(kKindsOfText[0]));

// One Random per call, from the fixed seed, so each kind starts from the same sequence whatever
// kind came before.
QString TextOfKind(const char* name, int units) {
    Random random;
    const QString kind = QString::fromLatin1(name);
    if (kind == u"ascii")
        return AsciiText(units);
    if (kind == u"mixed") {
        // MixedText counts characters, so its text runs longer than `units` code units. It is cut
        // here, one unit further if the cut would land between a surrogate pair.
        QString text = MixedText(units);
        if (text.size() > units && text[units].isLowSurrogate())
            ++units;
        text.truncate(units);
        return text;
    }
    if (kind == u"thai")
        return FromWords(units, random,
                         {QStringLiteral("\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35"), QStringLiteral("\u0E04\u0E23\u0E31\u0E1A"),
                          QStringLiteral("\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22"),
                          QStringLiteral("\u0E40\u0E02\u0E35\u0E22\u0E19"),
                          QStringLiteral("\u0E2B\u0E19\u0E31\u0E07\u0E2A\u0E37\u0E2D"),
                          QStringLiteral("\u0E42\u0E23\u0E07\u0E40\u0E23\u0E35\u0E22\u0E19"),
                          QStringLiteral("\u0E1B\u0E23\u0E30\u0E40\u0E17\u0E28"),
                          QStringLiteral("\u0E19\u0E49\u0E33\u0E43\u0E08")},
                         false);
    if (kind == u"cjk") {
        QString text;
        text.reserve(units);
        // One unit at a time, so the text comes out exactly `units` long with no truncation.
        while (text.size() < units)
            text += random.Below(12) == 0 ? QChar(u'\u3002') : QChar(char16_t(0x4E00 + random.Below(0x5000)));
        return text;
    }
    if (kind == u"long_word") {
        // sizeof counts the terminating NUL, which the index range below leaves out by subtracting
        // one.
        static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzAVTWYfifl0123456789/.-_";
        QString text = QStringLiteral("https://");
        text.reserve(units);
        while (text.size() < units)
            text += QChar(char16_t(kChars[random.Below(int(sizeof(kChars)) - 1)]));
        // Needed only when `units` is shorter than the eight-unit prefix.
        text.truncate(units);
        return text;
    }
    if (kind == u"devanagari")
        return FromWords(units, random,
                         {QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947"), QStringLiteral("\u0939\u093F\u0928\u094D\u0926\u0940"),
                          QStringLiteral("\u0915\u094D\u0937\u093F"), QStringLiteral("\u092D\u093E\u0930\u0924"),
                          QStringLiteral("\u0926\u0947\u0935\u0928\u093E\u0917\u0930\u0940")},
                         true, kEmoji, 6);
    if (kind == u"hebrew")
        return FromWords(units, random,
                         {QStringLiteral("\u05E9\u05DC\u05D5\u05DD"), QStringLiteral("\u05E2\u05D5\u05DC\u05DD"),
                          QStringLiteral("\u05E2\u05D1\u05E8\u05D9\u05EA"), QStringLiteral("\u05E1\u05E4\u05E8")},
                         true, kEmoji, 6);
    if (kind == u"arabic")
        return FromWords(units, random,
                         {QStringLiteral("\u0645\u0631\u062D\u0628\u0627"), QStringLiteral("\u0627\u0644\u0633\u0644\u0627\u0645"),
                          QStringLiteral("\u0639\u0644\u064A\u0643\u0645"), QStringLiteral("\u0643\u062A\u0627\u0628")},
                         true, kEmoji, 6);
    if (kind == u"isolates") {
        QString text;
        text.reserve(units + 16);
        for (int i = 0; text.size() < units; ++i) {
            if (!text.isEmpty())
                text += u' ';
            QString word;
            for (int n = 2 + random.Below(8); n > 0; --n)
                word += QChar(char16_t(u'a' + random.Below(26)));
            // Words 0, 3, 6 and so on are wrapped. A truncation at the end can drop the closing
            // mark of the last wrapped word.
            text += i % 3 == 0 ? QStringLiteral("\u2068") + word + QStringLiteral("\u2069") : word;
        }
        text.truncate(units);
        return text;
    }
    if (kind == u"marks") {
        QString text;
        text.reserve(units + 32);
        // Each letter carries twenty marks, 21 code units; the final cut can leave the last letter
        // with fewer.
        while (text.size() < units) {
            if (!text.isEmpty() && random.Below(5) == 0)
                text += u' ';
            text += QChar(char16_t(u'a' + random.Below(26)));
            for (int m = 0; m < 20; ++m)
                text += QChar(char16_t(0x0300 + random.Below(0x70)));
        }
        text.truncate(units);
        return text;
    }
    if (kind == u"families")
        return FromWords(units, random,
                         {QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467"),
                          QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F466"),
                          QStringLiteral("\U0001F468\u200D\U0001F468\u200D\U0001F467\u200D\U0001F466")},
                         false);
    // Flags: a run of regional indicators, two by two the flags of
    // countries, as people write them.
    static constexpr char kRegions[] = "JPDEFRUSGBITESBRINCNKRTHSENOFICAMXAUNZZAARCLPEUANLBEPLPTGRTRIEDKCHATCZHU"
                                       "ROUAEGNGKEILSAAEPHIDVNMYSGPKBDLKNPIRIQ";
    // Two letters per region; the trailing NUL is excluded before halving.
    static constexpr int kRegionCount = int(sizeof(kRegions) - 1) / 2;
    QString text;
    text.reserve(units + 4);
    // A flag is added only while all four of its units fit, so the text never splits a flag. For
    // example, with units = 10, flags go in at sizes 0 and 4, the loop stops at 8, and the text
    // stays two units short.
    while (text.size() + 4 <= units) {
        const int region = random.Below(kRegionCount);
        // Maps the letter's offset from 'A' onto the regional indicator of the same offset.
        text += QChar::fromUcs4(0x1F1E6 + (kRegions[2 * region] - 'A'));
        text += QChar::fromUcs4(0x1F1E6 + (kRegions[2 * region + 1] - 'A'));
    }
    return text;
}

QString ThaiText(int units, bool spaces) {
    static const char16_t* const kWords[] = {u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", u"\u0E04\u0E23\u0E31\u0E1A",
                                             u"\u0E20\u0E32\u0E29\u0E32", u"\u0E44\u0E17\u0E22",
                                             u"\u0E15\u0E32\u0E01\u0E25\u0E21", u"\u0E19\u0E49\u0E33\u0E43\u0E08",
                                             u"\u0E04\u0E27\u0E32\u0E21\u0E23\u0E31\u0E01", u"\u0E1B\u0E23\u0E30\u0E40\u0E17\u0E28"};
    Random random;
    QString text;
    text.reserve(units + 16);
    // With `spaces`, a space follows a word on a random.Below(4) of 0. Without it, the whole text
    // is one unbroken Thai run.
    while (text.size() < units) {
        text += QString::fromUtf16(kWords[random.Below(8)]);
        if (spaces && random.Below(4) == 0)
            text += u' ';
    }
    text.truncate(units);
    return text;
}

// Takes the first space at or after the midpoint. For example, "ab cd ef" has its midpoint at 4
// and gives 5. With no such space it returns the end of the text.
qsizetype MiddleOf(const QString& text) {
    const qsizetype space = text.indexOf(u' ', text.size() / 2);
    return space < 0 ? text.size() : space;
}

} // namespace quendle::bench
