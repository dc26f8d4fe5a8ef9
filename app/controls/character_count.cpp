// The edit box's count of characters: quick for text below the combining
// marks, Qt's boundary finder otherwise, and around a change only where the
// text changed.
#include "character_count.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>

#include "editor/core/graphemes.h"

namespace quendle::ui {

namespace {

constexpr char16_t kFirstCombining = 0x0300;

bool IsSimple(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < kFirstCombining; });
}

std::int32_t Clamp(qsizetype n) {
    return static_cast<std::int32_t>(std::min<qsizetype>(n, std::numeric_limits<std::int32_t>::max()));
}

// The code unit where character `index` starts (or the text's end).
qsizetype UnitOfCharacter(QStringView text, std::int32_t index, QTextBoundaryFinder* finder) {
    if (!finder) {
        if (!text.contains(u'\r'))
            return std::min<qsizetype>(index, text.size());
        qsizetype unit = 0;
        for (std::int32_t i = 0; i < index && unit < text.size(); ++i)
            unit += (text[unit] == u'\r' && unit + 1 < text.size() && text[unit + 1] == u'\n') ? 2 : 1;
        return unit;
    }
    qsizetype unit = finder->position();
    for (std::int32_t i = 0; i < index && unit >= 0 && unit < text.size(); ++i)
        unit = finder->toNextBoundary();
    return unit < 0 ? text.size() : unit;
}

qsizetype Count(QStringView text) {
    if (IsSimple(text))
        return text.size() - text.count(u"\r\n");
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

// Where the recount around a change may start: the nearest place at or
// before `from` where two plain characters meet, or the text's start.
qsizetype PlainBoundaryBefore(QStringView text, qsizetype from) {
    for (qsizetype p = std::min(from, text.size() - 1); p > 0; --p)
        if (IsPlainBoundary(text[p - 1], text[p]))
            return p;
    return 0;
}

// Where it may end: the nearest such place after `from` with both
// characters at or after `from`, or the text's end.
qsizetype PlainBoundaryAfter(QStringView text, qsizetype from) {
    for (qsizetype p = from + 1; p < text.size(); ++p)
        if (IsPlainBoundary(text[p - 1], text[p]))
            return p;
    return text.size();
}

} // namespace

qsizetype TailoredCount(QStringView text) {
    if (IsSimple(text))
        return 0;
    qsizetype count = 0;
    for (qsizetype i = 0, units; i < text.size(); i += units) {
        switch (QChar::script(CodePointAt(text, i, &units))) {
        case QChar::Script_Devanagari:
        case QChar::Script_Bengali:
        case QChar::Script_Gurmukhi:
        case QChar::Script_Gujarati:
        case QChar::Script_Oriya:
        case QChar::Script_Tamil:
        case QChar::Script_Telugu:
        case QChar::Script_Kannada:
        case QChar::Script_Malayalam:
        case QChar::Script_Sinhala:
        case QChar::Script_Thai:
        case QChar::Script_Lao:
        case QChar::Script_Tibetan:
        case QChar::Script_Myanmar:
        case QChar::Script_Khmer:
            ++count;
            break;
        default:
            break;
        }
    }
    return count;
}

std::int32_t GraphemeCount(QStringView text) {
    return Clamp(Count(text));
}

qsizetype RecountAfterChange(QStringView after, qsizetype before, qsizetype position, QStringView removed,
                             qsizetype inserted) {
    // The text before `position` and after the inserted units is the same as
    // before the change. Boundaries up to a plain boundary in the first part
    // and from one in the second part therefore stay where they were, and
    // only the span between them is counted again, as it was and as it is.
    const qsizetype end = position + inserted;
    const qsizetype from = PlainBoundaryBefore(after, position - 1);
    const qsizetype to = PlainBoundaryAfter(after, end);
    QString old_span;
    old_span.reserve((position - from) + removed.size() + (to - end));
    old_span.append(after.mid(from, position - from));
    old_span.append(removed);
    old_span.append(after.mid(end, to - end));
    return before - Count(old_span) + Count(after.mid(from, to - from));
}

QString GraphemeSlice(QStringView text, TPiece piece) {
    if (piece.count <= 0 || piece.offset < 0)
        return {};
    if (IsSimple(text)) {
        const qsizetype begin = UnitOfCharacter(text, piece.offset, nullptr);
        const qsizetype end = begin + UnitOfCharacter(text.mid(begin), piece.count, nullptr);
        return text.mid(begin, end - begin).toString();
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype begin = UnitOfCharacter(text, piece.offset, &finder);
    const qsizetype end = UnitOfCharacter(text, piece.count, &finder);
    return text.mid(begin, end - begin).toString();
}

} // namespace quendle::ui
