// The characters of a text as the user sees them, read from Qt's boundary
// finder: the oracle that every test of our own character counting compares
// against. It needs Qt Core alone, so the core's tests can link it.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace quendle::tests {

// Every character of `text`, one string each, in order.
QStringList Clusters(QStringView text);

// How many characters `text` has, counted over the whole text.
qsizetype ClusterCount(QStringView text);

// The positions between characters, from 0 to the text's length.
std::vector<qsizetype> ClusterBoundaries(QStringView text);

// Whether `left` and `right` stay two characters when put side by side.
bool BoundaryBetween(const QString& left, const QString& right);

} // namespace quendle::tests
