#include "common/graphemes_oracle.h"

#include <QTextBoundaryFinder>

namespace quendle::tests {

std::vector<qsizetype> ClusterBoundaries(QStringView text) {
    std::vector<qsizetype> at{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype b = finder.toNextBoundary(); b >= 0; b = finder.toNextBoundary())
        if (b > 0)
            at.push_back(b);
    return at;
}

QStringList Clusters(QStringView text) {
    QStringList clusters;
    const std::vector<qsizetype> at = ClusterBoundaries(text);
    for (std::size_t i = 1; i < at.size(); ++i)
        clusters << text.mid(at[i - 1], at[i] - at[i - 1]).toString();
    return clusters;
}

qsizetype ClusterCount(QStringView text) {
    return qsizetype(ClusterBoundaries(text).size()) - 1;
}

bool BoundaryBetween(const QString& left, const QString& right) {
    const QString text = left + right;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(left.size());
    return finder.isAtBoundary();
}

} // namespace quendle::tests
