// The edit box's count of characters: quick for text below the combining
// marks, the editor's character boundaries otherwise, and around a change
// only where the text changed.
#include "character_count.h"

#include <algorithm>
#include <limits>
#include <vector>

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

// The code unit where character `index` after `from` starts, in a text one
// code unit per character but CR LF.
qsizetype SimpleUnitOfCharacter(QStringView text, qsizetype from, std::int32_t index) {
    if (!text.mid(from).contains(u'\r'))
        return std::min<qsizetype>(from + index, text.size());
    qsizetype unit = from;
    for (std::int32_t i = 0; i < index && unit < text.size(); ++i)
        unit += (text[unit] == u'\r' && unit + 1 < text.size() && text[unit + 1] == u'\n') ? 2 : 1;
    return unit;
}

qsizetype Count(QStringView text) {
    if (IsSimple(text))
        return text.size() - text.count(u"\r\n");
    return CharacterCount(text);
}

// The boundaries of `text` from its start up to its end, which is one only
// when `whole` (the text ends there).
std::vector<qsizetype> Boundaries(QStringView text, bool whole) {
    std::vector<qsizetype> at;
    if (IsSimple(text)) {
        at.reserve(std::size_t(text.size()));
        for (qsizetype b = 1; b <= text.size(); ++b)
            if (b == text.size() || text[b - 1] != u'\r' || text[b] != u'\n')
                at.push_back(b);
    } else {
        at = CharacterBoundaries(text);
    }
    if (!whole && !at.empty())
        at.pop_back();
    return at;
}

} // namespace

std::int32_t GraphemeCount(QStringView text) {
    return Clamp(Count(text));
}

qsizetype RecountAfterChange(QStringView after, qsizetype before, qsizetype position, QStringView removed,
                             qsizetype inserted) {
    // A boundary at a place is decided by the text before it and the code
    // point that starts there. So a boundary that starts a code point lying
    // wholly before `position` is one in both texts: the span is recounted
    // from the last such boundary. Past the change, once a place is a
    // boundary in both texts, the characters after it follow from the text
    // after it, which is the same: the span ends at the first such place,
    // looked for in a window past the change that widens until it holds one.
    const qsizetype end = position + inserted;
    const qsizetype from = position >= 2 ? PreviousCharacter(after, position - 1) : 0;
    const qsizetype shift = removed.size() - inserted; // old place = new place + shift
    for (qsizetype window = 64;; window *= 4) {
        qsizetype limit = std::min(after.size(), end + window);
        if (limit < after.size() && after[limit - 1].isHighSurrogate())
            ++limit;
        const bool whole = limit == after.size();
        QString old_span;
        old_span.reserve((position - from) + removed.size() + (limit - end));
        old_span.append(after.mid(from, position - from));
        old_span.append(removed);
        old_span.append(after.mid(end, limit - end));
        const QStringView new_span = after.mid(from, limit - from);
        const std::vector<qsizetype> now = Boundaries(new_span, whole);
        const std::vector<qsizetype> then = Boundaries(old_span, whole);
        // Both lists rise; walk them together to the first common place
        // past the change.
        std::size_t i = 0, j = 0;
        while (i < now.size() && j < then.size()) {
            const qsizetype here = now[i], there = then[j] - shift;
            if (here == there && here >= end - from)
                return before - qsizetype(j + 1) + qsizetype(i + 1);
            if (here <= there)
                ++i;
            else
                ++j;
        }
        if (whole) // cannot happen: both spans end at the text's end
            return before - qsizetype(then.size()) + qsizetype(now.size());
    }
}

QString GraphemeSlice(QStringView text, TPiece piece) {
    if (piece.count <= 0 || piece.offset < 0)
        return {};
    qsizetype begin, end;
    if (IsSimple(text)) {
        begin = SimpleUnitOfCharacter(text, 0, piece.offset);
        end = SimpleUnitOfCharacter(text, begin, piece.count);
    } else {
        begin = AdvanceCharacters(text, 0, piece.offset);
        end = AdvanceCharacters(text, begin, piece.count);
    }
    return text.mid(begin, end - begin).toString();
}

} // namespace quendle::ui
