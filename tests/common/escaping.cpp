#include "common/escaping.h"

namespace quendle::tests {

QString Escaped(const QString& text) {
    QString shown;
    for (QChar c : text)
        shown += c.unicode() < 0x7F ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return shown;
}

} // namespace quendle::tests
