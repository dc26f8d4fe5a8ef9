/*
 * Finds the character boundaries of a text with ICU's character break iterator over the whole
 * string. It then drops every boundary that falls between clusters joined by a link from kLinks.
 * Every public query is derived from ClusterBoundaries(). ShownClusterBoundaries() first turns
 * control characters into spaces of the same length, so its positions still index the given text.
 */
#include "common/graphemes_oracle.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace quendle::tests {

namespace {

// Consonants linked by a virama, coeng or al-lakuna with ZWJ, in the scripts
// where Unicode's rules leave them two characters but the text shows one:
// the end of the first cluster, the link, and what may start the second.
struct Link {
    // The code units a cluster must end with. There may be several, as in the Sinhala row.
    const char16_t* link;
    const char16_t* before; // a set the code point before the link is in
    const char16_t* after;  // a set the next cluster's first code point is in
};
// Linked() stops at the first row whose link ends the left cluster, so the rows must not have
// overlapping link endings.
constexpr Link kLinks[] = {
    {u"\u0A4D", u"[[:sc=Guru:]&[:InSC=Consonant:]]", u"[[:sc=Guru:]&[:InSC=Consonant:]]"},
    {u"\u0BCD", u"[[:sc=Taml:]&[:InSC=Consonant:]]", u"[[:sc=Taml:]&[:InSC=Consonant:]]"},
    {u"\u0CCD", u"[[:sc=Knda:]&[:InSC=Consonant:]]", u"[[:sc=Knda:]&[:InSC=Consonant:]]"},
    {u"\u1039", u"[[:sc=Mymr:]&[:InSC=Consonant:]]", u"[[:sc=Mymr:]&[:InSC=Consonant:]]"},
    {u"\u17D2", u"[[:sc=Khmr:]&[:InSC=Consonant:]]", u"[[:sc=Khmr:]&[:gc=Lo:]]"},
    {u"\u0DCA\u200D", u"[[:sc=Sinh:]&[:InSC=Consonant:]]", u"[[:sc=Sinh:]&[:InSC=Consonant:]]"},
};

// A pattern that fails to parse gives an empty set, so its row can never match.
icu::UnicodeSet Set(const char16_t* pattern) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeSet set(icu::UnicodeString(pattern), status);
    return U_SUCCESS(status) ? set : icu::UnicodeSet();
}

// Whether the clusters `left` and `right` are one character by the link.
bool Linked(const QString& left, const QString& right) {
    static const icu::UnicodeSet nukta = Set(u"[:InSC=Nukta:]");
    for (const Link& link : kLinks) {
        const QString joint = QString::fromUtf16(link.link);
        if (!left.endsWith(joint) || right.isEmpty())
            continue;
        const QList<uint> first = left.left(left.size() - joint.size()).toUcs4();
        const QList<uint> second = right.toUcs4();
        qsizetype i = first.size() - 1;
        // The i >= 1 test keeps a lone nukta from being skipped, which would leave no code point
        // to test.
        if (i >= 1 && nukta.contains(UChar32(first[i])))
            --i;
        return i >= 0 && Set(link.before).contains(UChar32(first[i])) && Set(link.after).contains(UChar32(second[0]));
    }
    return false;
}

// Returns 0 followed by each later break. An empty text, or an iterator that cannot be made, gives
// just {0}, which is zero clusters.
std::vector<qsizetype> IcuBoundaries(const QString& text) {
    std::vector<qsizetype> at{0};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaker(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return at;
    // Passing the UTF-16 units as they are keeps ICU's offsets equal to QString indices.
    const icu::UnicodeString copy(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    breaker->setText(copy);
    for (int32_t b = breaker->first(); b != icu::BreakIterator::DONE; b = breaker->next())
        if (b > 0)
            at.push_back(b);
    return at;
}

// The left cluster runs from the last kept boundary, so a chain of links merges into one cluster.
// With ICU's boundaries {0,2,3} for consonant, virama, consonant, boundary 2 is dropped and {0,3}
// results. The final boundary is never dropped.
std::vector<qsizetype> Joined(const QString& text, const std::vector<qsizetype>& icu) {
    // A cheap pre-test on the unit just before a boundary. ZWJ covers the two-unit Sinhala link.
    static const icu::UnicodeSet last = Set(u"[\u0A4D\u0BCD\u0CCD\u1039\u17D2\u200D]");
    std::vector<qsizetype> at{0};
    for (std::size_t i = 1; i < icu.size(); ++i) {
        const qsizetype start = at.back();
        if (i + 1 < icu.size() && last.contains(UChar32(text[icu[i] - 1].unicode())) &&
            Linked(text.mid(start, icu[i] - start), text.mid(icu[i], icu[i + 1] - icu[i])))
            continue;
        at.push_back(icu[i]);
    }
    return at;
}

} // namespace

std::vector<qsizetype> ClusterBoundaries(QStringView text) {
    const QString copy = text.toString();
    return Joined(copy, IcuBoundaries(copy));
}

// An in-place replacement keeps the length the same. For example, CR LF, which ICU keeps as one
// cluster, becomes two spaces and so two characters.
std::vector<qsizetype> ShownClusterBoundaries(QStringView text) {
    QString shown = text.toString();
    for (QChar& c : shown)
        if ((c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return ClusterBoundaries(shown);
}

QStringList Clusters(QStringView text) {
    QStringList clusters;
    const std::vector<qsizetype> at = ClusterBoundaries(text);
    for (std::size_t i = 1; i < at.size(); ++i)
        clusters << text.mid(at[i - 1], at[i] - at[i - 1]).toString();
    return clusters;
}

// Subtracts the leading 0, so an empty text counts 0.
qsizetype ClusterCount(QStringView text) {
    return qsizetype(ClusterBoundaries(text).size()) - 1;
}

// An empty left side always returns true, since 0 is always a boundary.
bool BoundaryBetween(const QString& left, const QString& right) {
    const std::vector<qsizetype> at = ClusterBoundaries(left + right);
    return std::find(at.begin(), at.end(), left.size()) != at.end();
}

} // namespace quendle::tests
