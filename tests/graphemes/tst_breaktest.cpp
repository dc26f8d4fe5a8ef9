// Unicode's own test of character boundaries, GraphemeBreakTest.txt as
// Debian's unicode-data ships it, line by line: the count the window's
// rules use, the piece "Go" cuts, and where the edit box's cursor stops,
// steps and deletes. The box draws control characters as spaces, as the
// stock line edit does, so on lines that hold one (CR LF among them) its
// cursor stops where the text as drawn has its boundaries; those rows say so
// in their names.
#include <QFile>
#include <QtTest>

#include <unicode/uchar.h>

#include <vector>

#include "common/graphemes_oracle.h"
#include "controls/character_count.h"
#include "controls/edit.h"

using quendle::TPiece;
using quendle::ui::GraphemeCount;
using quendle::ui::GraphemeSlice;
using quendle::ui::TEdit;

namespace {

const QString kTestFile = QStringLiteral("/usr/share/unicode/auxiliary/GraphemeBreakTest.txt");

struct Line {
    int number = 0;
    QString text;
    QList<int> boundaries; // code units, from 0 to the text's length
};

// The Unicode version a "15.1.0" names, as a number that orders versions.
int VersionNumber(int major, int minor, int micro) { return (major * 100 + minor) * 100 + micro; }

struct TestFile {
    int version = 0; // VersionNumber of the file's version; 0 when it does not say
    std::vector<Line> lines;
};

const TestFile& File() {
    static const TestFile file = [] {
        TestFile read;
        QFile in(kTestFile);
        if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
            return read;
        int number = 0;
        while (!in.atEnd()) {
            const QString line = QString::fromUtf8(in.readLine());
            ++number;
            static const QRegularExpression name(QStringLiteral("GraphemeBreakTest-(\\d+)\\.(\\d+)\\.(\\d+)\\.txt"));
            if (const QRegularExpressionMatch m = name.match(line); number == 1 && m.hasMatch())
                read.version = VersionNumber(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
            const QString data = line.section(u'#', 0, 0).trimmed();
            if (data.isEmpty())
                continue;
            Line parsed;
            parsed.number = number;
            for (const QString& token : data.split(u' ', Qt::SkipEmptyParts)) {
                if (token == u"÷")
                    parsed.boundaries << int(parsed.text.size());
                else if (token != u"×")
                    parsed.text += QString::fromUcs4(std::vector<char32_t>{char32_t(token.toUInt(nullptr, 16))}.data(), 1);
            }
            read.lines.push_back(parsed);
        }
        return read;
    }();
    return file;
}

int IcuVersion() {
    UVersionInfo v;
    u_getUnicodeVersion(v);
    return VersionNumber(v[0], v[1], v[2]);
}

bool ShownAsSpace(QChar c) {
    return (c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Why a line cannot be held to the file's answer with the ICU this build
// links: a test file of a newer Unicode than ICU's speaks of characters that
// ICU does not know yet.
QString Unanswerable(const Line& line) {
    if (File().version <= IcuVersion())
        return {};
    for (const char32_t c : line.text.toUcs4())
        if (u_charType(UChar32(c)) == U_UNASSIGNED)
            return QStringLiteral("line %1 has U+%2, unassigned in the Unicode of the ICU linked")
                .arg(line.number)
                .arg(uint(c), 4, 16, QLatin1Char('0'));
    return {};
}

void AddRows(bool stops) {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("boundaries");
    QTest::addColumn<QString>("unanswerable");
    for (const Line& line : File().lines) {
        const bool shown = stops && std::any_of(line.text.begin(), line.text.end(), ShownAsSpace);
        QList<int> boundaries = line.boundaries;
        if (shown) {
            // Where the text as drawn, its controls spaces, has its
            // boundaries: CR LF is two spaces, a mark after a control sits
            // on its space.
            boundaries.clear();
            for (const qsizetype b : quendle::tests::ShownClusterBoundaries(line.text))
                boundaries << int(b);
        }
        QTest::addRow("line %d%s", line.number, shown ? " (controls shown as spaces)" : "")
            << line.text << boundaries << Unanswerable(line);
    }
}

bool InsidePair(const QString& text, int at) {
    return at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate();
}

} // namespace

class tst_BreakTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QFile::exists(kTestFile), qPrintable(kTestFile + QStringLiteral(" is missing: install unicode-data")));
        QVERIFY2(File().lines.size() > 500, qPrintable(QString::number(File().lines.size())));
        QVERIFY2(File().version > 0, "the test file does not name its version");
        qInfo("GraphemeBreakTest %d.%d.%d, %d lines, against ICU with Unicode %s", File().version / 10000,
              File().version / 100 % 100, File().version % 100, int(File().lines.size()), U_UNICODE_VERSION);
    }

    // The window's count of characters.
    void count_data() { AddRows(false); }
    void count() {
        QFETCH(QString, text);
        QFETCH(QList<int>, boundaries);
        QFETCH(QString, unanswerable);
        if (!unanswerable.isEmpty())
            QSKIP(qPrintable(unanswerable));
        QCOMPARE(GraphemeCount(text), boundaries.size() - 1);
    }

    // The pieces "Go" cuts: each character alone, and the whole.
    void cut_data() { AddRows(false); }
    void cut() {
        QFETCH(QString, text);
        QFETCH(QList<int>, boundaries);
        QFETCH(QString, unanswerable);
        if (!unanswerable.isEmpty())
            QSKIP(qPrintable(unanswerable));
        const int characters = int(boundaries.size()) - 1;
        for (int i = 0; i < characters; ++i)
            QCOMPARE(GraphemeSlice(text, TPiece{i, 1}), text.mid(boundaries[i], boundaries[i + 1] - boundaries[i]));
        QCOMPARE(GraphemeSlice(text, TPiece{0, characters}), text);
        QCOMPARE(GraphemeSlice(text, TPiece{characters, 1}), QString());
    }

    // Where the edit box's cursor stops going right and going left, and
    // what Delete takes from the start and Backspace from the end: never a
    // stop inside a surrogate pair, never a lone surrogate left.
    void cursorStops_data() { AddRows(true); }
    void cursorStops() {
        QFETCH(QString, text);
        QFETCH(QList<int>, boundaries);
        QFETCH(QString, unanswerable);
        if (!unanswerable.isEmpty())
            QSKIP(qPrintable(unanswerable));
        TEdit edit;
        edit.setText(text);
        QCOMPARE(edit.text(), text);
        QList<int> right{0}, left{int(text.size())};
        edit.home(false);
        for (int guard = 0; guard <= text.size() && edit.cursorPosition() < text.size(); ++guard) {
            edit.cursorForward(false, 1);
            right << edit.cursorPosition();
        }
        QCOMPARE(right, boundaries);
        edit.end(false);
        for (int guard = 0; guard <= text.size() && edit.cursorPosition() > 0; ++guard) {
            edit.cursorBackward(false, 1);
            left.prepend(edit.cursorPosition());
        }
        QCOMPARE(left, boundaries);
        for (const int stop : right)
            QVERIFY2(!InsidePair(text, stop), qPrintable(QString::number(stop)));

        // Shift+Right from the start selects exactly the first character.
        edit.home(false);
        edit.cursorForward(true, 1);
        QCOMPARE(edit.selectedText(), text.left(boundaries.value(1)));

        // Delete at the start takes one character at a time.
        edit.home(false);
        for (int i = 1; i < boundaries.size(); ++i) {
            edit.del();
            QCOMPARE(edit.text(), text.mid(boundaries[i]));
        }
        // Backspace at the end takes one code point at a time, a pair whole.
        edit.setText(text);
        edit.end(false);
        while (!edit.text().isEmpty()) {
            const QString before = edit.text();
            edit.backspace();
            const qsizetype gone = before.size() - edit.text().size();
            QVERIFY(gone == 1 || (gone == 2 && before.back().isLowSurrogate()));
            QCOMPARE(edit.text(), before.left(edit.text().size()));
        }
    }

    // Texts people type, each with emoji, flags and keycaps after a space
    // and before: the box stops at the characters the count has, and Delete
    // takes them whole.
    void realWorldStops_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("characters");
        const QString wave = QStringLiteral("\U0001F44B\U0001F3FD");
        const QString flag = QStringLiteral("\U0001F1EE\U0001F1F3");
        const QString keycap = QStringLiteral("1\uFE0F\u20E3");
        const QString family = QStringLiteral("\U0001F469\u200D\U0001F467");
        const struct {
            const char* script;
            QStringList word;
        } words[] = {
            {"Devanagari", {QStringLiteral("\u0928"), QStringLiteral("\u092e"), QStringLiteral("\u0938\u094d\u0924\u0947")}},
            {"Thai", {QStringLiteral("\u0e19\u0e49\u0e33")}},
            {"Myanmar", {QStringLiteral("\u1000\u103B")}},
            {"Khmer", {QStringLiteral("\u1780\u17D2\u179F")}},
            {"Tamil", {QStringLiteral("\u0B95\u0BCD\u0BB7")}},
            {"Sinhala", {QStringLiteral("\u0DC1\u0DCA\u200D\u0DBB\u0DD3")}},
            {"Kawi", {QStringLiteral("\U00011F12\U00011F34"), QStringLiteral("\U00011F12\U00011F41")}},
        };
        for (const auto& word : words) {
            for (const QString& emoji : {wave, flag, keycap, family}) {
                QTest::addRow("%s, space, emoji U+%x", word.script, emoji.toUcs4().front())
                    << word.word.join(QString()) + u' ' + emoji << word.word + QStringList{QStringLiteral(" "), emoji};
                QTest::addRow("emoji U+%x, space, %s", emoji.toUcs4().front(), word.script)
                    << emoji + u' ' + word.word.join(QString()) << QStringList{emoji, QStringLiteral(" ")} + word.word;
            }
        }
    }
    void realWorldStops() {
        QFETCH(QString, text);
        QFETCH(QStringList, characters);
        QCOMPARE(quendle::tests::Clusters(text), characters);
        QCOMPARE(GraphemeCount(text), characters.size());
        QList<int> boundaries{0};
        for (const QString& c : characters)
            boundaries << boundaries.back() + int(c.size());
        TEdit edit;
        edit.setText(text);
        edit.home(false);
        QList<int> right{0};
        while (edit.cursorPosition() < text.size() && right.size() <= text.size()) {
            edit.cursorForward(false, 1);
            right << edit.cursorPosition();
        }
        QCOMPARE(right, boundaries);
        QList<int> left{int(text.size())};
        while (edit.cursorPosition() > 0 && left.size() <= text.size()) {
            edit.cursorBackward(false, 1);
            left.prepend(edit.cursorPosition());
        }
        QCOMPARE(left, boundaries);
        for (int i = 0; i < characters.size(); ++i) {
            QCOMPARE(GraphemeSlice(text, TPiece{i, 1}), characters[i]);
            edit.setText(text);
            edit.setCursorPosition(boundaries[i]);
            edit.del();
            QCOMPARE(edit.text(), text.left(boundaries[i]) + text.mid(boundaries[i + 1]));
        }
    }
};

QTEST_MAIN(tst_BreakTest)
#include "tst_breaktest.moc"
