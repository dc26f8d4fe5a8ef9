#include "texts.h"

#include "common/random.h"

namespace quendle::bench {

namespace {

// The tests' seeded generator, always from the same seed, so that every run
// types into the same text.
class Random : public quendle::tests::Random {
public:
    Random() : quendle::tests::Random(2463534242u) {}
};

void AppendLetters(QString& out, int n, Random& random, char16_t first, int span) {
    for (int i = 0; i < n; ++i)
        out += QChar(char16_t(first + random.Below(span)));
}

} // namespace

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
        const int left = characters - count;
        if (left == 0)
            break;
        const int n = std::min(left, 1 + random.Below(6));
        switch (random.Below(7)) {
        case 0: // Latin with combining accents
        case 1:
            for (int i = 0; i < n; ++i) {
                text += QChar(char16_t(u'a' + random.Below(26)));
                if (random.Below(3) == 0)
                    text += QChar(kAccents[random.Below(4)]);
            }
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
            count += n;
            break;
        }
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
    while (text.size() < units) {
        text += QString::fromUtf16(kWords[random.Below(8)]);
        if (spaces && random.Below(4) == 0)
            text += u' ';
    }
    text.truncate(units);
    return text;
}

qsizetype MiddleOf(const QString& text) {
    const qsizetype space = text.indexOf(u' ', text.size() / 2);
    return space < 0 ? text.size() : space;
}

} // namespace quendle::bench
