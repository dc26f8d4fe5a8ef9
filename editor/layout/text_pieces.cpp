// The cuts between the pieces of a line that are shaped one by one.
#include "text_pieces.h"

#include <QChar>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextLine>

#include <algorithm>
#include <tuple>
#include <vector>

#include "editor/layout/piece_cache.h"

namespace quendle::ui {

namespace {

char32_t CodePointAt(QStringView text, qsizetype at, qsizetype* units) {
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text[at + 1]);
    }
    *units = 1;
    return c.unicode();
}

constexpr char32_t kZeroWidthJoiner = 0x200D;

bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
bool IsEmojiModifier(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }

// Whether `c` joins the character before it into what is drawn: a cut
// before it would shape it apart from its base.
bool JoinsThePrevious(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        break;
    }
    return c == 0x200C || c == kZeroWidthJoiner || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) ||
           IsEmojiModifier(c) || (c >= 0xE0020 && c <= 0xE007F) || (c >= 0x1160 && c <= 0x11FF) ||
           (c >= 0xD7B0 && c <= 0xD7FF);
}

// The first character of a pictographic emoji sequence (a flag's regional
// indicators are not: they stay with their neighbours, unless the font is
// asked where a run of them may be cut).
bool StartsEmoji(char32_t c) {
    if (IsRegionalIndicator(c) || IsEmojiModifier(c))
        return false;
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2300 && c <= 0x23FF) ||
           (c >= 0x2B00 && c <= 0x2BFF) || c == 0x3030 || c == 0x303D || c == 0x3297 || c == 0x3299;
}

// Where the emoji sequence that starts at `at` ends: its modifiers,
// selectors, tags and marks, and the emoji each joiner joins.
qsizetype EmojiSequenceEnd(QStringView text, qsizetype at) {
    qsizetype units = 0;
    CodePointAt(text, at, &units);
    at += units;
    while (at < text.size()) {
        const char32_t c = CodePointAt(text, at, &units);
        if (c == kZeroWidthJoiner) {
            // A joiner joins the next emoji into the sequence; anything else
            // after it (a flag's regional indicators, a letter) is shaped
            // beside it, as no cut comes after a joiner, but is no part of
            // the sequence.
            at += units;
            if (at >= text.size() || !StartsEmoji(CodePointAt(text, at, &units)))
                break;
            at += units;
        } else if (JoinsThePrevious(c)) {
            at += units;
        } else {
            break;
        }
    }
    return at;
}

} // namespace

QList<qsizetype> PieceEnds(QStringView text) {
    QList<qsizetype> ends;
    qsizetype last_end = 0;
    // Whether the piece may end before the next character that allows it:
    // after spaces, or after an emoji sequence.
    bool cut_due = false;
    for (qsizetype at = 0, units = 0; at < text.size();) {
        const char32_t c = CodePointAt(text, at, &units);
        if (c == u' ') {
            cut_due = true;
            ++at;
            continue;
        }
        const bool after_joiner = at > 0 && text[at - 1] == QChar(kZeroWidthJoiner);
        const bool emoji = StartsEmoji(c) && !after_joiner;
        if ((cut_due || emoji) && at > last_end && !after_joiner && !JoinsThePrevious(c)) {
            ends.append(at);
            last_end = at;
        }
        cut_due = emoji;
        at = emoji ? EmojiSequenceEnd(text, at) : at + units;
    }
    if (text.size() > last_end)
        ends.append(text.size());
    return ends;
}

namespace {

// Ideographs, kana and the full-width forms and symbols of CJK text, which
// no space cuts: each is a piece of its own where the font allows.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3190 && c <= 0x31FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Scripts written without spaces between words.
bool WrittenWithoutSpaces(char32_t c) {
    return (c >= 0x0E00 && c <= 0x0EFF) || (c >= 0x1000 && c <= 0x109F) || (c >= 0x1780 && c <= 0x17FF) ||
           (c >= 0x19E0 && c <= 0x19FF) || (c >= 0xAA60 && c <= 0xAA7F) || IsCjk(c);
}

// A word longer than this is cut between its characters too.
constexpr qsizetype kLongWord = 16;
// Outside CJK, a cut is due where the characters around a boundary hash to
// a multiple of this (pieces of some four characters), and at the latest
// after kLongestCut code units.
constexpr unsigned kCutEvery = 4;
constexpr qsizetype kLongestCut = 32;

// What a character stands as when its font is asked about a boundary: an
// ideograph or a kana stands for its kind, so that a font is asked once,
// not once for each pair of the thousands of ideographs.
QString StandIn(QStringView character) {
    qsizetype units = 0;
    const char32_t c = CodePointAt(character, 0, &units);
    if (units == character.size()) {
        if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x20000 && c <= 0x3FFFF))
            return QStringLiteral("\u4E2D");
        if (c >= 0x3041 && c <= 0x309F)
            return QStringLiteral("\u3042");
        if (c >= 0x30A0 && c <= 0x30FF)
            return QStringLiteral("\u30A2");
    }
    return character.toString();
}

// The places in the run of regional indicators [from, to) of `text` where
// a cut between two of its flags (pairs from the run's start, as Qt counts
// characters) draws both sides as the whole run does. An emoji font joins a
// run's indicators from its start: two that make a flag it knows become one
// glyph, and one that makes none with the next may join the one after it,
// leaving the font's glyphs out of step with the pairs until the run ends.
// So each edge between pairs from the run's start is asked in turn whether
// the font shapes its two flags apart as together, and none after the first
// that it does not; the run's end is always such a place.
QList<qsizetype> FlagGlyphEdges(QStringView text, qsizetype from, qsizetype to, const QFont& font) {
    QList<qsizetype> edges;
    for (qsizetype at = from + 4; at + 2 <= to; at += 4) {
        const qsizetype next = std::min(to, at + 4);
        if (!ShapesApart(font, text.mid(at - 4, 4), text.mid(at, next - at)))
            break;
        edges.append(at);
    }
    edges.append(to);
    return edges;
}

using Glyph = std::tuple<QString, quint32, qreal, qreal>;

// The glyphs `layout` draws: its font, glyph and place, `dx` to the right.
void GlyphsOf(const QTextLayout& layout, qreal dx, std::vector<Glyph>* glyphs) {
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QString name = font.familyName() + u'/' + font.styleName() + u'/' + QString::number(font.pixelSize());
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i)
            glyphs->emplace_back(name, indexes[i], positions[i].x() + dx, positions[i].y());
    }
}

} // namespace

bool ShapesApart(const QFont& font, QStringView left, QStringView right) {
    static QHash<QString, bool> found;
    const QString a = StandIn(left), b = StandIn(right);
    const QString key = font.key() + u'\x1' + a + u'\x1' + b;
    if (auto known = found.constFind(key); known != found.constEnd())
        return *known;
    QTextLayout together, first, second;
    const qreal whole = LayOutOneLine(&together, a + b, font).horizontalAdvance();
    const qreal advance = LayOutOneLine(&first, a, font).horizontalAdvance();
    const qreal rest = LayOutOneLine(&second, b, font).horizontalAdvance();
    std::vector<Glyph> joined, apart;
    GlyphsOf(together, 0, &joined);
    GlyphsOf(first, 0, &apart);
    GlyphsOf(second, advance, &apart);
    std::sort(joined.begin(), joined.end());
    std::sort(apart.begin(), apart.end());
    const bool same = whole == advance + rest && joined == apart &&
                      together.lineAt(0).cursorToX(int(a.size())) == advance;
    found.insert(key, same);
    return same;
}

QList<qsizetype> PieceEnds(QStringView text, const QFont& font) {
    const QList<qsizetype> coarse = PieceEnds(text);
    QList<qsizetype> ends;
    ends.reserve(coarse.size());
    qsizetype from = 0;
    for (const qsizetype end : coarse) {
        // The word, without the spaces after it (no cut comes before them).
        qsizetype word_end = end;
        while (word_end > from && text[word_end - 1] == u' ')
            --word_end;
        bool cut = word_end - from > kLongWord;
        bool flags = false;
        for (qsizetype at = from, units = 0; at < word_end; at += units) {
            const char32_t c = CodePointAt(text, at, &units);
            cut = cut || WrittenWithoutSpaces(c);
            flags = flags || IsRegionalIndicator(c);
        }
        if (cut || flags) {
            const QString word = text.mid(from, word_end - from).toString();
            // Where the glyphs of each run of flags meet.
            QList<qsizetype> flag_edges;
            for (qsizetype at = 0; flags && at < word.size();) {
                qsizetype units = 0;
                if (!IsRegionalIndicator(CodePointAt(word, at, &units))) {
                    at += units;
                    continue;
                }
                qsizetype end = at;
                while (end + 1 < word.size() && IsRegionalIndicator(CodePointAt(word, end, &units)))
                    end += 2;
                const QList<qsizetype> edges = FlagGlyphEdges(word, at, end, font);
                // Out of step, the whole line's positions in the run are
                // not where its characters are: the word stays whole.
                if (edges.size() < (end - at + 3) / 4) {
                    flag_edges.clear();
                    cut = flags = false;
                    break;
                }
                flag_edges.append(at);
                flag_edges.append(edges);
                at = end;
            }
            auto is_flag = [&](qsizetype at) {
                qsizetype units = 0;
                return at >= 0 && at < word.size() && IsRegionalIndicator(CodePointAt(word, at, &units));
            };
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, word);
            qsizetype last_cut = 0, before = 0;
            for (qsizetype at = cut || flags ? characters.toNextBoundary() : -1; at > 0 && at < word.size();) {
                const qsizetype after = characters.toNextBoundary();
                if (after < 0)
                    break;
                qsizetype units = 0;
                const qsizetype last = word[at - 1].isLowSurrogate() && at - 2 >= before ? at - 2 : at - 1;
                const char32_t left = CodePointAt(word, last, &units);
                const char32_t right = CodePointAt(word, at, &units);
                const unsigned hash = (unsigned(left) * 2654435761u) ^ (unsigned(right) * 40503u);
                const bool flag = is_flag(last) || is_flag(at);
                const bool wanted = flag ? flag_edges.contains(at)
                                         : cut && (IsCjk(left) || IsCjk(right) || (hash >> 7) % kCutEvery == 0 ||
                                                   at - last_cut >= kLongestCut);
                if (wanted && ShapesApart(font, QStringView(word).mid(before, at - before),
                                          QStringView(word).mid(at, after - at))) {
                    ends.append(from + at);
                    last_cut = at;
                }
                before = at;
                at = after;
            }
        }
        ends.append(end);
        from = end;
    }
    return ends;
}

bool NeedsWholeLayout(QStringView text) {
    for (qsizetype at = 0, units = 0; at < text.size(); at += units) {
        const char32_t c = CodePointAt(text, at, &units);
        if (c < 0x80) {
            if (c == u'\t')
                return true;
            continue;
        }
        // A soft hyphen shows as a hyphen only where a line ends: at the
        // end of a piece laid out alone it would show where the whole line
        // hides it.
        if (c == 0x00AD)
            return true;
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirPDF:
        case QChar::DirRLI:
        case QChar::DirLRI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace quendle::ui
