/*
 * Counts and slices text by user-perceived characters. A fast path treats each code unit below
 * U+0300 as one character, joining CR LF, and any other text goes through a grapheme
 * QTextBoundaryFinder. UnitOfCharacter turns a character index into a code-unit offset either way,
 * which GraphemeSlice uses to map a piece onto the text.
 */
#include "graphemes.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>

namespace quendle::ui {

namespace {

constexpr char16_t kFirstCombining = 0x0300;

// Surrogates and combining marks all lie above U+0300, so text passing this test has no cluster
// longer than CR LF.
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
        // A CR directly followed by LF takes two units as one character: in "a\r\nb", index 2 ends
        // at unit 3.
        qsizetype unit = 0;
        for (std::int32_t i = 0; i < index && unit < text.size(); ++i)
            unit += (text[unit] == u'\r' && unit + 1 < text.size() && text[unit + 1] == u'\n') ? 2 : 1;
        return unit;
    }
    // The finder is not reset, so GraphemeSlice's second call counts on from where its first one
    // stopped.
    qsizetype unit = finder->position();
    for (std::int32_t i = 0; i < index && unit >= 0 && unit < text.size(); ++i)
        unit = finder->toNextBoundary();
    return unit < 0 ? text.size() : unit;
}

} // namespace

std::int32_t GraphemeCount(QStringView text) {
    if (IsSimple(text))
        return Clamp(text.size() - text.count(u"\r\n"));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return Clamp(count);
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
