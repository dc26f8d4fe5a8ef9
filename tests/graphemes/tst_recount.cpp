// The edit box counts the characters of a change only around the change, in
// every script; the count must stay exactly what the oracle gives for the
// whole text.
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QtTest>

#include <cstdint>
#include <functional>
#include <vector>

#include "common/graphemes_oracle.h"
#include "common/random.h"
#include "controls/character_count.h"
#include "controls/edit.h"
#include "editor/core/graphemes.h"

using quendle::TPiece;
using quendle::ui::IsPlain;
using quendle::ui::IsPlainBoundary;
using quendle::ui::RecountAfterChange;
using quendle::ui::TEdit;
using quendle::tests::BoundaryBetween;
using quendle::tests::Clusters;
using quendle::tests::Random;

namespace {

// The reference: the count over the whole text, as the oracle gives it.
qsizetype FullCount(QStringView text) {
    return quendle::tests::ClusterCount(text);
}

// Pieces that exercise every rule that joins code points into one
// character, and plain letters of several scripts between them.
const QStringList& CommonPieces() {
    static const QStringList pieces = {
        QStringLiteral("a"),          QStringLiteral("Z"),          QStringLiteral(" "),
        QStringLiteral("\u00e9"),     QStringLiteral("\u0301"),     QStringLiteral("\u0308\u0327"),
        QStringLiteral("\u0436"),     QStringLiteral("\u4e2d"),     QStringLiteral("\u3042"),
        QStringLiteral("\r"),         QStringLiteral("\n"),         QStringLiteral("\t"),
        QStringLiteral("\u200d"),     QStringLiteral("\u200c"),     QStringLiteral("\U0001F1E9"),
        QStringLiteral("\U0001F1EA"), QStringLiteral("\U0001F44D"), QStringLiteral("\U0001F3FD"),
        QStringLiteral("\U0001F469"), QStringLiteral("\u2764"),     QStringLiteral("\ufe0f"),
        QStringLiteral("\u1100"),     QStringLiteral("\u1161"),     QStringLiteral("\u11a8"),
        QStringLiteral("\uac00"),     QStringLiteral("\u0600"),     QStringLiteral("\u00a9"),
        QStringLiteral("\u0627"),     QStringLiteral("\u05d0"),     QStringLiteral("\u03b1"),
    };
    return pieces;
}

// The same with the scripts whose letters join across viramas, stacked
// consonants and vowels written before the consonant: Devanagari, Thai,
// Myanmar, Khmer, Tamil, Sinhala and Kawi, with their links.
const QStringList& Pieces() {
    static const QStringList pieces = CommonPieces() + QStringList{
        QStringLiteral("\u0915\u094d"), QStringLiteral("\u0937"),       QStringLiteral("\u093e"),
        QStringLiteral("\u094d"),       QStringLiteral("\u0e19"),       QStringLiteral("\u0e49"),
        QStringLiteral("\u0e33"),       QStringLiteral("\u0e40"),       QStringLiteral("\u1000"),
        QStringLiteral("\u103b"),       QStringLiteral("\u1039"),       QStringLiteral("\u1780"),
        QStringLiteral("\u17d2"),       QStringLiteral("\u179f"),       QStringLiteral("\u0b95"),
        QStringLiteral("\u0bcd"),       QStringLiteral("\u0bb7"),       QStringLiteral("\u0d9a"),
        QStringLiteral("\u0dca"),       QStringLiteral("\u0dc2"),       QStringLiteral("\U00011F04"),
        QStringLiteral("\U00011F41"),   QStringLiteral("\u0a15\u0a3c"), QStringLiteral("\u0a4d"),
    };
    return pieces;
}

QString MixedPiece(Random& random, int pieces, const QStringList& from = Pieces()) {
    QString text;
    for (int i = 0; i < pieces; ++i)
        text += from[random.Below(int(from.size()))];
    return text;
}

// A code unit that must not count as plain: taking part in a joining rule.
struct Probe {
    const char* rule;
    std::function<bool(const QString&)> joins;
};

} // namespace

class tst_Recount : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The recount stops where two plain characters meet; that only holds if
    // no plain character takes part in any rule that joins code points.
    void plainCharactersJoinNothing() {
        const QString a = QStringLiteral("a");
        const std::vector<Probe> probes = {
            {"is a mark after a letter", [&](const QString& c) { return !BoundaryBetween(a, c); }},
            {"is prepended to a letter", [&](const QString& c) { return !BoundaryBetween(c, a); }},
            {"is a leading jamo", [](const QString& c) { return !BoundaryBetween(c, QStringLiteral("\u1100")); }},
            {"is a vowel or trailing jamo",
             [](const QString& c) { return !BoundaryBetween(QStringLiteral("\uac00"), c); }},
            {"pairs with a regional indicator",
             [](const QString& c) { return !BoundaryBetween(c, QStringLiteral("\U0001F1E9")); }},
            {"joins an emoji after it",
             [](const QString& c) { return !BoundaryBetween(c, QStringLiteral("\U0001F469")); }},
        };
        int plain = 0;
        for (char32_t u = 0; u <= 0xFFFF; ++u) {
            const QChar c{char16_t(u)};
            if (!IsPlain(c))
                continue;
            ++plain;
            QVERIFY2(!c.isSurrogate(), qPrintable(QString::number(u, 16)));
            for (const Probe& probe : probes)
                QVERIFY2(!probe.joins(QString(c)) || (u == u'\r' && !BoundaryBetween(QString(c), QStringLiteral("\n"))),
                         qPrintable(QStringLiteral("U+%1 %2").arg(uint(u), 4, 16, QLatin1Char('0')).arg(probe.rule)));
        }
        QVERIFY(plain > 40000);
        QVERIFY(!IsPlainBoundary(u'\r', u'\n'));
        QVERIFY(IsPlainBoundary(u'\n', u'\r'));
        QVERIFY(!IsPlain(u'\u200d'));
        QVERIFY(!IsPlain(u'\u0301'));
    }

    // Changes that reach far: a run of flags pairs up from its start, so one
    // regional indicator more or less at the front re-pairs the whole run;
    // a long run of combining marks or of emoji has no plain place at all.
    void farReachingChanges_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("inserted");

        const QString ri = QStringLiteral("\U0001F1E9");
        const QString flags = ri.repeated(101);
        QTest::newRow("indicator before an odd run") << "ab" + flags + "cd" << 2 << 0 << ri;
        QTest::newRow("indicator taken from the front") << "ab" + flags + "cd" << 2 << 2 << QString();
        QTest::newRow("letter splitting a run") << "ab" + flags + "cd" << 2 + 2 * 51 << 0 << "x";
        QTest::newRow("letter taken out of a run")
            << "ab" + ri.repeated(50) + "x" + ri.repeated(51) + "cd" << 2 + 2 * 50 << 1 << QString();
        QTest::newRow("run begins with the text") << flags << 0 << 0 << ri;
        QTest::newRow("marks on a new base") << "ab" + QStringLiteral("\u0301").repeated(300) << 2 << 0 << "e";
        QTest::newRow("ZWJ joins two emoji")
            << QStringLiteral("x\U0001F469\u0301\u0301\U0001F467y") << 7 << 0 << QStringLiteral("\u200d");
        QTest::newRow("ZWJ taken away") << QStringLiteral("x\U0001F469\u200d\U0001F467y") << 3 << 1 << QString();
        QTest::newRow("CR before LF") << "ab\ncd" << 2 << 0 << "\r";
        QTest::newRow("LF after CR") << "ab\rcd" << 3 << 0 << "\n";
        QTest::newRow("jamo join") << QStringLiteral("x\u1100y") << 2 << 1 << QStringLiteral("\u1161\u11a8");
        QTest::newRow("everything") << QStringLiteral("abc") << 0 << 3 << QStringLiteral("\U0001F1E9\U0001F1EA");
        QTest::newRow("into an empty text") << QString() << 0 << 0 << "abc";
        QTest::newRow("to an empty text") << "abc" << 0 << 3 << QString();
    }
    void farReachingChanges() {
        QFETCH(QString, before);
        QFETCH(int, position);
        QFETCH(int, removed);
        QFETCH(QString, inserted);
        QString after = before;
        after.replace(position, removed, inserted);
        QCOMPARE(RecountAfterChange(after, FullCount(before), position, QStringView(before).mid(position, removed),
                                    inserted.size()),
                 FullCount(after));
    }

    // Many random changes, one after the other, on a mixed text.
    void randomChanges() {
        Random random(20240607);
        QString text = MixedPiece(random, 400);
        qsizetype count = FullCount(text);
        for (int i = 0; i < 4000; ++i) {
            const int position = random.Below(int(text.size()) + 1);
            const int removed = random.Below(std::min<int>(int(text.size()) - position, 8) + 1);
            const QString inserted = MixedPiece(random, random.Below(6));
            const QString old = text;
            text.replace(position, removed, inserted);
            count = RecountAfterChange(text, count, position, QStringView(old).mid(position, removed), inserted.size());
            QCOMPARE(count, FullCount(text));
            if (text.size() > 3000)
                text.truncate(1000), count = FullCount(text);
        }
    }

    // The edit box itself, driven with the keys and the calls that change a
    // line edit's text: its length must be the whole text's after each one,
    // counted around each change in every script.
    void editBoxCountsEveryEdit_data() {
        QTest::addColumn<bool>("joining");
        QTest::newRow("common scripts") << false;
        QTest::newRow("with Indic, Thai, Myanmar and Khmer") << true;
    }
    void editBoxCountsEveryEdit() {
        QFETCH(bool, joining);
        const QStringList& pieces = joining ? Pieces() : CommonPieces();
        TEdit edit;
        edit.resize(200, 24);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        Random random(7);
        auto type = [&](const QString& text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
            QApplication::sendEvent(&edit, &press);
        };
        auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(&edit, k, modifiers);
        };
        auto commit = [&](const QString& text, int start, int length) {
            QInputMethodEvent event;
            event.setCommitString(text, start, length);
            QApplication::sendEvent(&edit, &event);
        };
        const std::vector<std::pair<const char*, std::function<void()>>> actions = {
            {"type", [&] { type(MixedPiece(random, 1 + random.Below(3), pieces)); }},
            {"Backspace", [&] { key(Qt::Key_Backspace); }},
            {"Delete", [&] { key(Qt::Key_Delete); }},
            {"Ctrl+Backspace", [&] { key(Qt::Key_Backspace, Qt::ControlModifier); }},
            {"Ctrl+Delete", [&] { key(Qt::Key_Delete, Qt::ControlModifier); }},
            {"Left", [&] { key(Qt::Key_Left); }},
            {"Right", [&] { key(Qt::Key_Right); }},
            {"Shift+Left", [&] { key(Qt::Key_Left, Qt::ShiftModifier); }},
            {"Shift+Right", [&] { key(Qt::Key_Right, Qt::ShiftModifier); }},
            {"Ctrl+Shift+Left", [&] { key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier); }},
            {"Home", [&] { key(Qt::Key_Home); }},
            {"Shift+End", [&] { key(Qt::Key_End, Qt::ShiftModifier); }},
            {"Ctrl+A", [&] { key(Qt::Key_A, Qt::ControlModifier); }},
            {"Ctrl+X", [&] { key(Qt::Key_X, Qt::ControlModifier); }},
            {"Ctrl+C", [&] { key(Qt::Key_C, Qt::ControlModifier); }},
            {"Ctrl+V", [&] { key(Qt::Key_V, Qt::ControlModifier); }},
            {"Ctrl+Z", [&] { key(Qt::Key_Z, Qt::ControlModifier); }},
            {"Ctrl+Shift+Z", [&] { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }},
            {"Ctrl+K", [&] { key(Qt::Key_K, Qt::ControlModifier); }},
            {"clipboard", [&] { QGuiApplication::clipboard()->setText(MixedPiece(random, random.Below(30), pieces)); }},
            {"setText", [&] { edit.setText(MixedPiece(random, random.Below(60), pieces)); }},
            {"insert", [&] { edit.insert(MixedPiece(random, random.Below(4), pieces)); }},
            {"del", [&] { edit.del(); }},
            {"backspace", [&] { edit.backspace(); }},
            {"undo", [&] { edit.undo(); }},
            {"redo", [&] { edit.redo(); }},
            {"setSelection",
             [&] {
                 const int from = random.Below(int(edit.text().size()) + 1);
                 edit.setSelection(from, random.Below(int(edit.text().size()) - from + 1));
             }},
            {"setCursorPosition", [&] { edit.setCursorPosition(random.Below(int(edit.text().size()) + 1)); }},
            {"commit", [&] { commit(MixedPiece(random, 1 + random.Below(2), pieces), 0, 0); }},
            {"commit replacing",
             [&] { commit(MixedPiece(random, random.Below(2), pieces), -random.Below(3), random.Below(4)); }},
            {"clear", [&] { edit.clear(); }},
        };
        QString log;
        for (int i = 0; i < 6000; ++i) {
            // Mostly typing and deleting, as a user does; everything else now and then.
            const int pick = random.Below(3) == 0 ? random.Below(int(actions.size())) : random.Below(5);
            actions[pick].second();
            log += QLatin1String(actions[pick].first) + u' ';
            QVERIFY2(edit.Length() == FullCount(edit.text()),
                     qPrintable(QStringLiteral("after %1 actions, the last ones: %2").arg(i + 1).arg(log.right(300))));
            if (edit.text().size() > 4000)
                edit.setText(edit.text().left(500));
        }
    }

    // Undo and redo change the text wherever the undone edit was and move the
    // cursor and the selection before they announce the change; each step
    // must still count as the finder does.
    void undoAndRedo_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("typed");

        QTest::newRow("accent typed over a letter") << "ab" << 1 << 1 << QStringLiteral("\u0301");
        QTest::newRow("letter typed over an accent") << QStringLiteral("a\u0301b") << 1 << 1 << "x";
        QTest::newRow("indicator typed over a letter")
            << QStringLiteral("\U0001F1E9x\U0001F1EA") << 2 << 1 << QStringLiteral("\U0001F1EA");
        QTest::newRow("letter typed over a ZWJ") << QStringLiteral("\U0001F469\u200D\U0001F467") << 2 << 1 << "x";
        QTest::newRow("LF put after CR") << "a\rb" << 2 << 1 << "\n";
    }
    void undoAndRedo() {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, length);
        QFETCH(QString, typed);
        TEdit edit;
        edit.setText(text);
        edit.setSelection(from, length);
        edit.insert(typed);
        QVERIFY(edit.text() != text);
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(edit.Length(), FullCount(edit.text()));
            QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(edit.text(), text);
            QCOMPARE(edit.Length(), FullCount(edit.text()));
            QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY(edit.text() != text);
        }
        QCOMPARE(edit.Length(), FullCount(edit.text()));
    }

    // A long text keeps its count through typing and deleting in the middle.
    void longTextInTheMiddle() {
        TEdit edit;
        Random random(99);
        edit.setText(MixedPiece(random, 3000));
        edit.setCursorPosition(int(edit.text().size() / 2));
        for (int i = 0; i < 300; ++i) {
            if (random.Below(3) == 0)
                QTest::keyClick(&edit, Qt::Key_Backspace);
            else
                edit.insert(MixedPiece(random, 1));
            QCOMPARE(edit.Length(), FullCount(edit.text()));
        }
    }

    // A Thai or Devanagari letter far away changes nothing about how CR LF
    // or a digit and its accent join (Qt's boundary finder split them when
    // the text had one): typing next to such a pair must count as the whole
    // text does, whether the letter comes before or after, or is typed or
    // deleted.
    void scriptsWithRulesOfTheirOwn_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("backspaces");

        const QString digits = QStringLiteral("1").repeated(400);
        QTest::newRow("LF after CR, Thai before") << QStringLiteral("\u0e01") + digits + "\r" << 402 << "\n" << 0;
        QTest::newRow("LF after CR, Devanagari after") << "\r" + digits + QStringLiteral("\u0915") << 1 << "\n" << 0;
        QTest::newRow("accent on a digit, Thai before")
            << QStringLiteral("\u0e01") + digits << 401 << QStringLiteral("\u0301") << 0;
        QTest::newRow("Thai letter typed far from CR LF") << "12\r\n" + digits << 404 << QStringLiteral("\u0e01") << 0;
        QTest::newRow("Thai letter deleted far from CR LF")
            << "12\r\n" + digits + QStringLiteral("\u0e01") << 405 << QString() << 1;
    }
    void scriptsWithRulesOfTheirOwn() {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, typed);
        QFETCH(int, backspaces);
        TEdit edit;
        edit.setText(text);
        edit.setCursorPosition(cursor);
        if (!typed.isEmpty())
            edit.insert(typed);
        for (int i = 0; i < backspaces; ++i)
            QTest::keyClick(&edit, Qt::Key_Backspace);
        QVERIFY(edit.text() != text);
        QCOMPARE(edit.Length(), FullCount(edit.text()));
    }

    // Cutting pieces gives whole characters, whether the count came from
    // the whole text or from changes.
    void cutsAfterChanges() {
        TEdit edit;
        Random random(5);
        edit.setText(MixedPiece(random, 50));
        for (int i = 0; i < 200; ++i) {
            edit.setCursorPosition(random.Below(int(edit.text().size()) + 1));
            edit.insert(MixedPiece(random, 2));
            const QStringList clusters = Clusters(edit.text());
            const int offset = random.Below(int(clusters.size()) + 1);
            const int count = random.Below(int(clusters.size()) + 2);
            QCOMPARE(edit.Characters(TPiece{offset, count}), clusters.mid(offset, count).join(QString()));
        }
        edit.setText(QStringLiteral("plain"));
        QCOMPARE(edit.Characters(TPiece{1, 3}), QStringLiteral("lai"));
        QCOMPARE(edit.Characters(TPiece{0, 5}), QStringLiteral("plain"));
    }
};

QTEST_MAIN(tst_Recount)
#include "tst_recount.moc"
