// Which characters of a text no installed font can draw: tests that compare
// pictures check this first, since two pictures of boxes match whatever the
// shaping did.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <set>

namespace quendle::tests {

// What drawing `text` in `font` would show as boxes: the characters that no
// installed font has a glyph for, named, or an empty string when every one is
// drawn for real. Qt falls back from font to font per character and draws
// glyph 0, the box, only where none has one. Comparing a picture of boxes with
// another picture of boxes would prove nothing about the shaping.
inline QString MissingGlyphs(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    bool boxes = false;
    for (const QGlyphRun& run : runs)
        boxes = boxes || run.glyphIndexes().contains(0);
    if (!boxes)
        return {};
    std::set<char32_t> unsupported;
    for (char32_t c : text.toUcs4()) {
        const bool drawn =
            std::any_of(runs.begin(), runs.end(), [c](const QGlyphRun& run) { return run.rawFont().supportsCharacter(c); });
        if (!drawn)
            unsupported.insert(c);
    }
    QStringList names;
    for (char32_t c : unsupported)
        names << QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
    if (names.isEmpty())
        names << QStringLiteral("a character the fonts in use lack");
    return QStringLiteral("no installed font draws %1; the test command installs the fonts this needs")
        .arg(names.join(QLatin1String(", ")));
}

} // namespace quendle::tests
