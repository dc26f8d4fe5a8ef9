// The laid-out stretch of a long text, asked about places far from the
// cursor.
#include <QFontMetrics>
#include <QtTest>

#include <algorithm>

#include "editor/layout/line_layout.h"

using quendle::ui::LineLayout;
using quendle::ui::LineLayoutHost;
using quendle::ui::TextModel;

namespace {

class Host : public LineLayoutHost {
public:
    QFont LayoutFont() const override { return QFont(); }
    Qt::LayoutDirection TextDirection() const override { return Qt::LeftToRight; }
    QRect TextContentsRect() const override { return QRect(0, 0, 200, 24); }
};

QString Words(qsizetype size) {
    QString text;
    while (text.size() < size)
        text += QStringLiteral("word%1 ").arg(text.size() % 97);
    return text.left(size);
}

} // namespace

class tst_EditorLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void askingFarFromTheCursorChangesNothingShown_data();
    void askingFarFromTheCursorChangesNothingShown();
    void lineAsHighAsTheTallestGlyph_data();
    void lineAsHighAsTheTallestGlyph();
};

void tst_EditorLayout::askingFarFromTheCursorChangesNothingShown_data() {
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("edited");
    QTest::newRow("far after the cursor") << 90'000 << false;
    QTest::newRow("far before the cursor") << 10'000 << false;
    QTest::newRow("far after, the text just edited") << 90'000 << true;
    QTest::newRow("next to the cursor, the text just edited") << 49'981 << true;
}

// Two layouts of one text see the same edits and cursor moves; one is also
// asked where the clusters around `asked` end. Both must then show the
// same: the same stretch, scrolled the same, the cursor at the same place.
void tst_EditorLayout::askingFarFromTheCursorChangesNothingShown() {
    QFETCH(int, asked);
    QFETCH(bool, edited);
    TextModel model;
    Host host;
    LineLayout questioned(model, host), reference(model, host);
    auto replace = [&](qsizetype at, qsizetype count, const QString& with) {
        model.Replace(at, count, with);
        questioned.TextChangedAt(at, count, with.size());
        reference.TextChangedAt(at, count, with.size());
    };
    auto move_to = [&](int position) {
        model.SetCursor(position);
        (void)questioned.Origin();
        (void)reference.Origin();
    };
    replace(0, 0, Words(100'000));
    // The cursor lands at the box's right edge, then comes back into it.
    move_to(50'000);
    move_to(49'980);
    if (edited)
        replace(49'980, 0, QStringLiteral("x"));
    const int next = questioned.NextCursorPosition(asked);
    const int previous = questioned.PreviousCursorPosition(asked);
    QCOMPARE(next, asked + 1);
    QCOMPARE(previous, asked - 1);
    QCOMPARE(questioned.Origin(), reference.Origin());
    QCOMPARE(questioned.RectForPosition(model.cursor(), 1), reference.RectForPosition(model.cursor(), 1));
    QCOMPARE(questioned.LaidOutFrom(), reference.LaidOutFrom());
    QCOMPARE(questioned.LaidOutLength(), reference.LaidOutLength());
}

void tst_EditorLayout::lineAsHighAsTheTallestGlyph_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QStringLiteral("hello, big world");
    QTest::newRow("descenders") << QStringLiteral("gjpqy typing quickly");
    QTest::newRow("stacked marks") << QStringLiteral("A\u0301\u0301\u0301 gy o\u0308\u0308 jq");
    QTest::newRow("marks below") << QStringLiteral("x\u0323\u0323\u0323 Tall Th\u0301");
    QTest::newRow("cjk") << QStringLiteral("\u4F60\u597D\uFF0C\u4E16\u754C abc gy");
    QTest::newRow("emoji") << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467 hi \U0001F44D\U0001F3FD ok gy");
    QTest::newRow("flags") << QStringLiteral("\U0001F1EF\U0001F1F5\U0001F1E9\U0001F1EA \U0001F1EB\U0001F1F7 x");
    QTest::newRow("mixed") << QStringLiteral("cafe\u0301 \u0436\u0443\u043A \u4E16\u754C \U0001F44D\U0001F3FD \U0001F1EB\U0001F1F7 Qy");
}

// The line is as high as the font, or as the glyphs of the whole text
// measured together where they reach higher or lower: after every character
// typed, and after each is taken away again, when what was measured before
// may be remembered.
void tst_EditorLayout::lineAsHighAsTheTallestGlyph() {
    QFETCH(QString, text);
    TextModel model;
    Host host;
    LineLayout layout(model, host);
    const QFontMetrics fm(host.LayoutFont());
    auto check = [&] {
        (void)layout.Origin();
        QCOMPARE(layout.LineRect().height(), std::max(fm.height(), fm.boundingRect(model.text()).height()));
    };
    for (qsizetype i = 0, units; i < text.size(); i += units) {
        units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        model.Replace(i, 0, text.mid(i, units));
        layout.TextChangedAt(i, 0, units);
        check();
        if (QTest::currentTestFailed())
            return;
    }
    while (!model.text().isEmpty()) {
        const qsizetype at = model.text().size() - 1;
        model.Replace(at, 1, QString());
        layout.TextChangedAt(at, 1, 0);
        check();
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_MAIN(tst_EditorLayout)
#include "tst_editorlayout.moc"
