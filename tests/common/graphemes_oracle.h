// The characters of a text as the user sees them, read from ICU's character
// break iterator over the whole text, and the consonants the editor keeps
// linked (editor/core/graphemes.h) put together: the oracle that every test
// of our own character counting compares against. It is written apart from
// the editor's boundaries (a whole-text walk with ICU's C++ interface, and
// the linking rule stated by sets of characters), so that it stays a second
// opinion. It needs Qt Core and ICU alone, so the core's tests can link it.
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

// The same for the text as the edit box shows it, where the controls other
// than tab and the line and paragraph separators are drawn as spaces: where
// its cursor stops.
std::vector<qsizetype> ShownClusterBoundaries(QStringView text);

// Whether `left` and `right` stay two characters when put side by side.
bool BoundaryBetween(const QString& left, const QString& right);

} // namespace quendle::tests
