// Characters as the user sees them, checked against the oracle's whole-text walk.
#include <QtTest>

#include "common/graphemes_oracle.h"
#include "controls/character_count.h"

using quendle::TPiece;
using quendle::ui::GraphemeCount;
using quendle::ui::GraphemeSlice;
using quendle::tests::Clusters;

// Checks the UI's grapheme count and slicing against the oracle's clusters, with no widget
// involved.
class tst_Graphemes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The quick count for text below U+0300 must agree with the oracle for
    // every pair of such characters, in both orders.
    void quickCountAgreesBelowCombiningMarks() {
        for (char16_t a = 0; a < 0x300; ++a) {
            QString text;
            // Appends every b after a fixed a, so each pair is checked as "a b" and, through the
            // next pair, as "b a".
            for (char16_t b = 0; b < 0x300; ++b) {
                text += QChar(a);
                text += QChar(b);
            }
            // One comparison per a: 768 texts, each 1536 code units long.
            QCOMPARE(GraphemeCount(text), Clusters(text).size());
        }
    }

    void countsAndCuts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("piece");

        // Rows give the piece as offset and count in user-visible characters, not code units.
        QTest::newRow("ASCII") << "Hello" << 1 << 3 << "ell";
        QTest::newRow("CR LF is one character") << "a\r\nb" << 1 << 1 << "\r\n";
        // Offset 2 is the third character "b"; a count of 5 runs past the end and is cut to what
        // remains.
        QTest::newRow("after CR LF") << "a\r\nb" << 2 << 5 << "b";
        QTest::newRow("lone CR") << "a\rb" << 1 << 1 << "\r";
        QTest::newRow("combining accent")
            << QStringLiteral("e\u0301\u0302x") << 0 << 1 << QStringLiteral("e\u0301\u0302");
        // Four regional indicators pair from the start into two flags, so offset 1 is the second
        // pair.
        QTest::newRow("flags pair up") << QStringLiteral("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7") << 1 << 1
                                       << QStringLiteral("\U0001F1EB\U0001F1F7");
        QTest::newRow("skin tone") << QStringLiteral("a\U0001F44D\U0001F3FDb") << 1 << 1
                                   << QStringLiteral("\U0001F44D\U0001F3FD");
        // The three jamo make one syllable, so offset 1 already reaches "z".
        QTest::newRow("Hangul syllable from jamo") << QStringLiteral("\u1100\u1161\u11A8z") << 1 << 1 << "z";
        QTest::newRow("past the end") << "abc" << 3 << 1 << "";
        QTest::newRow("count beyond the end") << QStringLiteral("\u00e9\u0301abc") << 1 << 99 << "abc";
        QTest::newRow("empty") << "" << 0 << 1 << "";
    }
    void countsAndCuts() {
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(int, count);
        QFETCH(QString, piece);
        // Each row also checks the count, so cuts and count rest on the same clusters.
        QCOMPARE(GraphemeCount(text), Clusters(text).size());
        QCOMPARE(GraphemeSlice(text, TPiece{offset, count}), piece);
    }

    // A cut never splits a character, wherever the piece starts and ends.
    void slicesAreWholeClusters() {
        const QString text = QStringLiteral("a\u0301\U0001F1EB\U0001F1F7\r\n\U0001F469\u200D\U0001F467\u65e5x\u0308");
        const QStringList clusters = Clusters(text);
        // Offsets reach one past the last cluster and counts one beyond the size, so clipping at
        // the end is covered.
        for (int offset = 0; offset <= clusters.size(); ++offset)
            for (int count = 0; count <= clusters.size() + 1; ++count)
                QCOMPARE(GraphemeSlice(text, TPiece{offset, count}), clusters.mid(offset, count).join(QString()));
    }
};

QTEST_GUILESS_MAIN(tst_Graphemes)
#include "tst_graphemes.moc"
