// The text's direction and the safe edges of a stretch of it.
#include "direction.h"

#include <QChar>
#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

#include "graphemes.h"

namespace quendle::ui {

namespace {

// The direction of a strong character, or DirON for any other.
QChar::Direction StrongDirection(char32_t c) {
    const QChar::Direction d = QChar::direction(c);
    return d == QChar::DirL || d == QChar::DirR || d == QChar::DirAL ? d : QChar::DirON;
}

bool IsRightToLeft(QChar c) {
    switch (c.direction()) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
        return true;
    default:
        return false;
    }
}

// What runs left to right inside a text that reads from right to left:
// left-to-right characters, and digits with the signs between them.
bool RunsLeftToRight(QChar c) {
    switch (c.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirAN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirLRI:
        return true;
    default:
        return false;
    }
}

bool Against(bool right_to_left, QChar::Direction d) { return right_to_left ? d == QChar::DirL : d != QChar::DirL; }

// Thai, the script whose words the boundary finder looks up in a dictionary.
// The finder hands the dictionary each run of the script, the neutral
// characters it takes in (spaces, digits, emoji, marks of direction) among
// them, and the dictionary splits a run at each ASCII character, where
// its words stop; elsewhere a word boundary between two Thai letters may
// depend on letters far away, and on where the run starts. A run takes in
// the neutral characters after a letter of its script, and a text that
// starts with neutral characters gives them the script that comes next.
bool IsDictionaryLetter(QChar c) { return c.unicode() >= 0x0E01 && c.unicode() <= 0x0E5B; }
bool SplitsDictionaryRun(QChar c) { return c.unicode() < 0x80; }
bool HasScript(QChar c) {
    if (c.isSurrogate())
        return false;
    const QChar::Script script = c.script();
    return script != QChar::Script_Common && script != QChar::Script_Inherited && script != QChar::Script_Unknown;
}

// Whether a stretch that starts (`starts`) or ends at `at` finds the word
// boundaries between its Thai letters where the whole text has them: the
// dictionary's pieces of the text near the edge are the same whether the
// text is cut there or not. Looks no further than `reach` code units from
// the edge, and answers false where that is not enough to tell.
bool DictionarySafe(QStringView text, qsizetype at, bool starts, qsizetype reach) {
    const qsizetype n = text.size();
    if (at <= 0 || at >= n)
        return true;
    if (!starts)
        // The run before the edge is the same either way; its last piece
        // ends at the edge when an ASCII character is on either side of it,
        // or a letter of another script starts a run of its own there.
        return SplitsDictionaryRun(text[at - 1]) || SplitsDictionaryRun(text[at]) ||
               (HasScript(text[at]) && !IsDictionaryLetter(text[at])) ||
               (HasScript(text[at - 1]) && !IsDictionaryLetter(text[at - 1]));
    // The first character after the edge with a script of its own decides
    // the script of the neutral ones before it in the stretch.
    qsizetype first = at;
    while (first < n && first - at <= reach && !HasScript(text[first]))
        ++first;
    if (first >= n)
        return true; // no Thai letter after the edge
    if (first - at > reach)
        return false;
    if (!IsDictionaryLetter(text[first]))
        return true; // a run of another script: the Thai letters after it start their own
    // A vowel sign or tone mark with no letter before it in the stretch
    // clusters with whatever the dictionary is given before it.
    if (text[first].isMark())
        return false;
    // A Thai letter: its piece starts at the same place either way when an
    // ASCII character stands right before it after the edge, or when the
    // text before the edge is in a run of Thai too and the dictionary's
    // pieces split at the edge.
    if (first > at && SplitsDictionaryRun(text[first - 1]))
        return true;
    if (!SplitsDictionaryRun(text[at - 1]))
        return false;
    for (qsizetype p = at - 1; p >= 0 && at - p <= reach; --p)
        if (HasScript(text[p]))
            return IsDictionaryLetter(text[p]);
    return false;
}

// How far an edge goes for a character that splits the run, and how much of
// the text on either side the check of a place within a run looks at.
constexpr qsizetype kDictionaryReach = 256;
constexpr qsizetype kDictionaryContext = 96;

// The word boundaries the finder puts in [from, to) of `text`, cut there,
// strictly inside it.
std::vector<qsizetype> WordBoundaries(QStringView text, qsizetype from, qsizetype to) {
    std::vector<qsizetype> found;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text.mid(from, to - from));
    for (qsizetype p = finder.toNextBoundary(); p > 0 && p < to - from; p = finder.toNextBoundary())
        found.push_back(from + p);
    return found;
}

// The boundaries of `found` in [from, to).
std::vector<qsizetype> Within(const std::vector<qsizetype>& found, qsizetype from, qsizetype to) {
    std::vector<qsizetype> part;
    for (const qsizetype p : found)
        if (p >= from && p < to)
            part.push_back(p);
    return part;
}

// Where a stretch may start at or before `at` (`forwards` false) or end at
// or after it (true) so that its word boundaries near the edge are the
// whole text's: at a character that splits the run, within a bounded
// distance; else, in a long run of Thai letters, at a word boundary where
// the text cut there and the text looked at a long way past it agree on the
// boundaries near it, the dictionary's choices having come back together.
qsizetype DictionarySafeEdge(QStringView text, qsizetype at, bool forwards) {
    const qsizetype n = text.size();
    for (qsizetype d = 0; d <= kDictionaryReach; ++d) {
        const qsizetype p = forwards ? at + d : at - d;
        if (p < 0 || p > n)
            break;
        if (DictionarySafe(text, p, !forwards, kDictionaryReach))
            return p;
    }
    const qsizetype c = kDictionaryContext;
    if (!forwards) {
        const qsizetype low = std::max<qsizetype>(0, at - 3 * c), high = std::min(n, at + c);
        const std::vector<qsizetype> far = WordBoundaries(text, low, high);
        for (auto b = far.rbegin(); b != far.rend(); ++b) {
            if (*b > at || *b < low + c)
                continue;
            if (WordBoundaries(text, *b, high) == Within(far, *b + 1, high))
                return *b;
        }
        return low;
    }
    const qsizetype low = std::max<qsizetype>(0, at - c), high = std::min(n, at + 3 * c);
    const std::vector<qsizetype> far = WordBoundaries(text, low, high);
    for (const qsizetype b : far) {
        if (b < at || b > high - c)
            continue;
        if (WordBoundaries(text, low, b) == Within(far, low, b))
            return b;
    }
    return high;
}

} // namespace

void DirectionTracker::Find(QStringView text) {
    // Noted is where the deciding character stands, so that an edit after
    // it needs no search, and whether there is any strong character at all.
    *this = DirectionTracker{};
    int isolates = 0;
    for (qsizetype i = 0, units; i < text.size(); i += units) {
        const char32_t c = CodePointAt(text, i, &units);
        // A lone surrogate decides nothing: QString reads it as the
        // replacement character, a neutral one, where its own table entry
        // would say left to right.
        if (QChar::isSurrogate(c))
            continue;
        switch (QChar::direction(c)) {
        case QChar::DirRLI:
        case QChar::DirLRI:
        case QChar::DirFSI:
            ++isolates;
            break;
        case QChar::DirPDI:
            if (isolates > 0)
                --isolates;
            break;
        case QChar::DirL:
        case QChar::DirR:
        case QChar::DirAL:
            any_strong_ = true;
            if (isolates == 0) {
                right_to_left_ = QChar::direction(c) != QChar::DirL;
                decided_at_ = i;
                return;
            }
            break;
        default:
            break;
        }
    }
}

void DirectionTracker::ChangedAt(QStringView text, qsizetype at, qsizetype inserted) {
    // The characters before the deciding one are unchanged: so is the
    // direction. A text without a strong character keeps none unless the
    // edit brought one.
    if (decided_at_ >= 0 && at > decided_at_ + 1)
        return;
    if (decided_at_ < 0 && !any_strong_) {
        bool strong = false;
        for (char32_t c : text.mid(at, inserted).toUcs4())
            strong = strong || StrongDirection(c) != QChar::DirON;
        if (!strong)
            return;
    }
    Find(text);
}

qsizetype StrongBefore(QStringView text, bool right_to_left, qsizetype at, qsizetype lowest, bool* against) {
    for (qsizetype i = at - 1; i >= std::max<qsizetype>(lowest, 0); --i) {
        char32_t c = text[i].unicode();
        qsizetype start = i;
        if (QChar::isLowSurrogate(c) && i > 0 && text[i - 1].isHighSurrogate()) {
            start = i - 1;
            c = QChar::surrogateToUcs4(text[start].unicode(), char16_t(c));
        }
        if (const QChar::Direction d = StrongDirection(c); d != QChar::DirON) {
            *against = Against(right_to_left, d);
            return start;
        }
        i = start;
    }
    *against = false;
    return -1;
}

void WidenToSafeEdges(QStringView text, bool right_to_left, qsizetype longest_run, qsizetype* from, qsizetype* to) {
    // An edge lies where two plain characters meet, as the character count
    // recounts from, so that no character and no sequence is split; not
    // between two joined Arabic letters, whose shapes depend on each other;
    // and outside every run that reads against the text's direction: past
    // a strong character of the other direction (or, in a text read from
    // right to left, among digits), where the order of what is shown
    // depends on the whole run.
    auto plain = [&](qsizetype at) {
        if (at <= 0 || at >= text.size())
            return true;
        const QChar left = text[at - 1], right = text[at];
        if (!IsPlainBoundary(left, right) ||
            (left.direction() == QChar::DirAL && right.direction() == QChar::DirAL))
            return false;
        return right_to_left ? !RunsLeftToRight(left) && !RunsLeftToRight(right)
                             : !IsRightToLeft(left) && !IsRightToLeft(right);
    };
    // The start goes back past each strong character of the other
    // direction before it, then on to where two plain characters meet.
    const qsizetype lowest = std::max<qsizetype>(0, *from - longest_run);
    bool against = false;
    qsizetype strong = StrongBefore(text, right_to_left, *from, lowest, &against);
    while (*from > lowest) {
        if (against) {
            *from = strong;
            strong = StrongBefore(text, right_to_left, *from, lowest, &against);
        } else if (plain(*from)) {
            break;
        } else if (--*from <= strong) {
            strong = StrongBefore(text, right_to_left, *from, lowest, &against);
        }
    }
    // The end goes on, taking in what it passes, until the last strong
    // character before it reads the text's way and two plain ones meet.
    const qsizetype highest = std::min(text.size(), *to + longest_run);
    (void)StrongBefore(text, right_to_left, *to, std::max<qsizetype>(0, *to - longest_run), &against);
    while (*to < highest && (against || !plain(*to))) {
        qsizetype units;
        const char32_t c = CodePointAt(text, *to, &units);
        if (const QChar::Direction d = StrongDirection(c); d != QChar::DirON)
            against = Against(right_to_left, d);
        *to += units;
    }
    // An edge may cut the dictionary's pieces of a run of Thai, and one
    // the bound stopped short may fall between the halves of a pair in a
    // long run of emoji.
    if (!DictionarySafe(text, *from, true, kDictionaryReach))
        *from = DictionarySafeEdge(text, *from, false);
    if (!DictionarySafe(text, *to, false, kDictionaryReach))
        *to = DictionarySafeEdge(text, *to, true);
    KeepPairsWhole(text, from, to);
}

} // namespace quendle::ui
