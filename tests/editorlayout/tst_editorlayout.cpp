// The laid-out stretch of a long text, asked about places far from the
// cursor.
#include <QtTest>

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

QTEST_MAIN(tst_EditorLayout)
#include "tst_editorlayout.moc"
