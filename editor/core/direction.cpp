// The text's direction and the safe edges of a stretch of it.
#include "direction.h"

#include <QChar>
#include <QList>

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

namespace {

// The last boundary between characters as shown at or before `at`, which
// may lie inside a character (even inside a code point): a step back from
// there may go past the character `at` is in, so the steps go on from one
// before it.
qsizetype BoundaryAtOrBefore(QStringView text, qsizetype at) {
    qsizetype p = PreviousCharacter(text, at, Controls::kAsShown);
    for (qsizetype next = NextCharacter(text, p, Controls::kAsShown); next <= at && next > p;
         next = NextCharacter(text, p, Controls::kAsShown))
        p = next;
    return p;
}

} // namespace

void WidenToSafeEdges(QStringView text, bool right_to_left, qsizetype longest_run, qsizetype* from, qsizetype* to) {
    // An edge lies on a boundary between the characters as shown, so that
    // no character and no sequence is split, in any script; not
    // between two joined Arabic letters, whose shapes depend on each other;
    // and outside every run that reads against the text's direction: past
    // a strong character of the other direction (or, in a text read from
    // right to left, among digits), where the order of what is shown
    // depends on the whole run.
    auto plain = [&](qsizetype at) {
        if (at <= 0 || at >= text.size())
            return true;
        const QChar left = text[at - 1], right = text[at];
        if (!(IsPlainBoundary(left, right) || IsCharacterBoundary(text, at, Controls::kAsShown)) ||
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
    // An edge the bound stopped short lies where the bound fell, which in a
    // long run of marks, emoji or flags need not be between characters (a
    // flag's two halves pair from the run's start): it goes out to the next
    // boundary as the whole text has them.
    if (!IsCharacterBoundary(text, *from, Controls::kAsShown))
        *from = BoundaryAtOrBefore(text, *from);
    if (!IsCharacterBoundary(text, *to, Controls::kAsShown))
        *to = NextCharacter(text, BoundaryAtOrBefore(text, *to), Controls::kAsShown);
    KeepPairsWhole(text, from, to);
}

} // namespace quendle::ui
