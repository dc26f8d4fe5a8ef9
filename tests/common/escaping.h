// Texts as a test's log shows them: every character past ASCII as \uXXXX,
// so that a failure's message reads the same on any terminal and two texts
// that differ only in an invisible mark show the difference.
#pragma once

#include <QString>

namespace quendle::tests {

QString Escaped(const QString& text);

} // namespace quendle::tests
