// The laid-out stretch: a long text asked about places far from the cursor,
// the line's height, and the line put together from pieces shaped one by
// one against one layout of the whole line.
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QtTest>

#include <algorithm>

#include "editor/layout/line_layout_p.h"
#include "editor/layout/piece_cache_p.h"
#include "editor/layout/shaped_line.h"
#include "editor/layout/text_pieces.h"

using quendle::ui::LineLayout;
using quendle::ui::LineLayoutHost;
using quendle::ui::LineLayoutTestAccess;
using quendle::ui::PieceCacheTestAccess;
using quendle::ui::PieceCache;
using quendle::ui::ShapedLine;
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
    void cutsKeepWhatIsDrawnTogether_data();
    void cutsKeepWhatIsDrawnTogether();
    void cutsWithinWordsWhereTheFontAllows_data();
    void cutsWithinWordsWhereTheFontAllows();
    void flagsCutWhereTheirGlyphsMeet_data();
    void flagsCutWhereTheirGlyphsMeet();
    void piecesPlaceAndDrawAsTheWholeLine_data();
    void piecesPlaceAndDrawAsTheWholeLine();
    void laidOutWholeWherePiecesWouldShow_data();
    void laidOutWholeWherePiecesWouldShow();
    void aKeyShapesOnlyWhatItTouched_data();
    void aKeyShapesOnlyWhatItTouched();
    void keptPiecesAreBoundedInBytes();
    void keptPiecesAreBounded();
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
        questioned.FollowCursor();
        reference.FollowCursor();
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
    QCOMPARE(LineLayoutTestAccess::LaidOutFrom(questioned), LineLayoutTestAccess::LaidOutFrom(reference));
    QCOMPARE(LineLayoutTestAccess::LaidOutLength(questioned), LineLayoutTestAccess::LaidOutLength(reference));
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
        layout.FollowCursor();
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

void tst_EditorLayout::cutsKeepWhatIsDrawnTogether_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("words and their spaces") << QStringLiteral("ab  cd e ")
                                            << QStringList{QStringLiteral("ab  "), QStringLiteral("cd "), QStringLiteral("e ")};
    QTest::newRow("leading spaces") << QStringLiteral("  ab") << QStringList{QStringLiteral("  "), QStringLiteral("ab")};
    QTest::newRow("combining mark after a space")
        << QStringLiteral("a \u0301b c") << QStringList{QStringLiteral("a \u0301b "), QStringLiteral("c")};
    QTest::newRow("joiner after a space")
        << QStringLiteral("a \u200D\U0001F469 b") << QStringList{QStringLiteral("a \u200D\U0001F469 "), QStringLiteral("b")};
    QTest::newRow("variation selector after a space")
        << QStringLiteral("a \uFE0Fb c") << QStringList{QStringLiteral("a \uFE0Fb "), QStringLiteral("c")};
    QTest::newRow("modifier after a space")
        << QStringLiteral("a \U0001F3FDb") << QStringList{QStringLiteral("a \U0001F3FDb")};
    QTest::newRow("emoji inside a word")
        << QStringLiteral("ab\U0001F44D\U0001F3FDcd")
        << QStringList{QStringLiteral("ab"), QStringLiteral("\U0001F44D\U0001F3FD"), QStringLiteral("cd")};
    QTest::newRow("emoji sequence with joiners")
        << QStringLiteral("x\U0001F468\u200D\U0001F469\u200D\U0001F467 y")
        << QStringList{QStringLiteral("x"), QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467 "), QStringLiteral("y")};
    QTest::newRow("joiner before a flag")
        << QStringLiteral("\U0001F44D\U0001F3FD\u200D\U0001F1EF\U0001F1F5 x")
        << QStringList{QStringLiteral("\U0001F44D\U0001F3FD\u200D\U0001F1EF\U0001F1F5 "), QStringLiteral("x")};
    QTest::newRow("run of flags")
        << QStringLiteral("\U0001F1EF\U0001F1F5\U0001F1E9\U0001F1EAab\U0001F1EB\U0001F1F7 c")
        << QStringList{QStringLiteral("\U0001F1EF\U0001F1F5\U0001F1E9\U0001F1EAab\U0001F1EB\U0001F1F7 "), QStringLiteral("c")};
    QTest::newRow("no spaces") << QStringLiteral("\u4F60\u597D\u4E16\u754C") << QStringList{QStringLiteral("\u4F60\u597D\u4E16\u754C")};
}

// The pieces a line is cut into: after spaces and around emoji sequences,
// never before what joins the character before it.
void tst_EditorLayout::cutsKeepWhatIsDrawnTogether() {
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    QStringList cut;
    qsizetype from = 0;
    for (const qsizetype end : quendle::ui::PieceEnds(text)) {
        cut << text.mid(from, end - from);
        from = end;
    }
    QCOMPARE(cut, pieces);
}

void tst_EditorLayout::cutsWithinWordsWhereTheFontAllows_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("eachCharacter");
    QTest::newRow("cjk") << QStringLiteral("\u4F60\u597D\u4E16\u754C\u3072\u3089\u30AB\u30BF") << true;
    QTest::newRow("thai") << QStringLiteral("\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22")
                          << false;
    QTest::newRow("long word") << QStringLiteral("averyveryverylongwordwithoutanyspacesinit") << false;
    QTest::newRow("run of flags")
        << QStringLiteral("\U0001F1EF\U0001F1F5\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7\U0001F1FA\U0001F1F8") << true;
}

// Within a word that spaces do not cut, each CJK character is a piece; in
// Thai and a long word pieces hold a few characters, never split one, and
// every cut is one where the font shapes both sides apart as together; an
// ideograph apart from the rest is drawn by the same font.
void tst_EditorLayout::cutsWithinWordsWhereTheFontAllows() {
    QFETCH(QString, text);
    QFETCH(bool, eachCharacter);
    const QFont font;
    const QList<qsizetype> ends = quendle::ui::PieceEnds(text, font);
    QVERIFY(!ends.isEmpty());
    QCOMPARE(ends.last(), text.size());
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    for (const qsizetype end : ends) {
        QVERIFY(end > from);
        characters.setPosition(int(end));
        QVERIFY2(characters.isAtBoundary(), qPrintable(QString::number(end)));
        if (eachCharacter) {
            characters.setPosition(int(from));
            QCOMPARE(characters.toNextBoundary(), end);
            characters.setPosition(int(end));
        }
        if (end < text.size()) {
            const int next = int(characters.toNextBoundary());
            characters.setPosition(int(end));
            const int previous = int(characters.toPreviousBoundary());
            QVERIFY(quendle::ui::ShapesApart(font, QStringView(text).mid(previous, end - previous),
                                             QStringView(text).mid(end, next - end)));
        }
        from = end;
    }
    if (!eachCharacter)
        QVERIFY2(ends.size() > 2 && ends.size() < text.size() / 2, qPrintable(QString::number(ends.size())));
}

void tst_EditorLayout::flagsCutWhereTheirGlyphsMeet_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    const QString jp = QStringLiteral("\U0001F1EF\U0001F1F5"), de = QStringLiteral("\U0001F1E9\U0001F1EA"),
                  fr = QStringLiteral("\U0001F1EB\U0001F1F7");
    const QString j = QStringLiteral("\U0001F1EF"), d = QStringLiteral("\U0001F1E9"), e = QStringLiteral("\U0001F1EA"),
                  f = QStringLiteral("\U0001F1EB");
    QTest::newRow("known flags") << jp + de + fr << QStringList{jp, de, fr};
    QTest::newRow("after a letter, an odd one at the end") << u'x' + jp + de + f << QStringList{QStringLiteral("x"), jp, de, f};
    // J and D make no flag, so the font joins D with E after it: Qt's
    // characters (JD)(EF)(JP) and the font's glyphs J, DE, FJ, P meet only
    // at the run's ends.
    QTest::newRow("a pair the font knows across a character's edge") << j + d + e + f + jp
                                                                     << QStringList{j + d + e + f + jp};
    // Out of step, the whole line's positions within the run are not where
    // its characters are: the word stays whole.
    QTest::newRow("known flags, then one out of step") << jp + de + j + d + e + f
                                                       << QStringList{jp + de + j + d + e + f};
}

// A run of regional indicators cut only where the emoji font's glyphs meet,
// at the edges of Qt's characters (pairs from the run's start).
void tst_EditorLayout::flagsCutWhereTheirGlyphsMeet() {
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    const QFont font;
    const QString jp = QStringLiteral("\U0001F1EF\U0001F1F5"), j = QStringLiteral("\U0001F1EF"),
                  d = QStringLiteral("\U0001F1E9"), e = QStringLiteral("\U0001F1EA"), f = QStringLiteral("\U0001F1EB");
    // The font must draw a flag it knows as one glyph and J with D as two.
    auto glyphs = [&font](const QString& s) {
        QTextLayout layout(s, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        qsizetype n = 0;
        for (const QGlyphRun& run : layout.glyphRuns())
            n += run.glyphIndexes().size();
        return n;
    };
    if (glyphs(jp) != 1 || glyphs(j + d + e + f) != 3)
        QSKIP("no emoji font that joins flags as Noto Color Emoji does is installed");
    QStringList cut;
    qsizetype from = 0;
    for (const qsizetype end : quendle::ui::PieceEnds(text, font)) {
        cut << text.mid(from, end - from);
        from = end;
    }
    QCOMPARE(cut, pieces);
}

namespace {

QList<std::pair<const char*, QString>> MixedTexts() {
    return {
        {"ascii", QStringLiteral("hello, big world of Kf typing")},
        {"combining", QStringLiteral("cafe\u0301 nai\u0308ve ole\u0301 x\u0323\u0323 ")},
        {"cyrillic", QStringLiteral("\u0436\u0443\u043A \u0442 \u043A\u0442 \u0442\u0442 end")},
        {"cjk", QStringLiteral("\u4F60\u597D\uFF0C\u4E16\u754C abc \u6587\u5B57")},
        {"emoji", QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467 hi \U0001F44D\U0001F3FD ok ab\U0001F600cd")},
        {"flags", QStringLiteral("\U0001F1EF\U0001F1F5\U0001F1E9\U0001F1EA \U0001F1EB\U0001F1F7 x")},
        {"thai without spaces", QStringLiteral("\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A\u0E20\u0E32\u0E29\u0E32"
                                               "\u0E44\u0E17\u0E22\u0E19\u0E49\u0E33\u0E43\u0E08\u0E42\u0E23\u0E07\u0E40\u0E23\u0E35\u0E22\u0E19 x")},
        {"cjk without spaces", QStringLiteral("\u4F60\u597D\uFF0C\u4E16\u754C\u3002\u6587\u5B57\u3072\u3089\u304C\u306A\u30AB\u30BF\u30AB\u30CA\u7684\u8FB9\u754C")},
        {"long word with kerning and ligatures",
         QStringLiteral("https://AVATAR.example/office/Wavy-To-affluent_LTA/fifty.Yo/T.V.W.y-official/AVAVAV.ffi.fl")},
        {"devanagari words", QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947 \u0939\u093F\u0928\u094D\u0926\u0940\u0915\u094D\u0937\u093F\u092D\u093E\u0930\u0924\u0926\u0947\u0935\u0928\u093E\u0917\u0930\u0940 x")},
        {"run of flags", QStringLiteral("\U0001F1EF\U0001F1F5\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7\U0001F1FA\U0001F1F8\U0001F1EEx\U0001F1F9\U0001F1EC\U0001F1E7 ")},
        {"mixed", QStringLiteral("cafe\u0301 \u0436\u0443\u043A \u4E16\u754C \U0001F44D\U0001F3FD \U0001F1EB\U0001F1F7 Qy. K f ")},
    };
}

} // namespace

void tst_EditorLayout::piecesPlaceAndDrawAsTheWholeLine_data() {
    QTest::addColumn<QString>("text");
    for (const auto& [name, text] : MixedTexts())
        QTest::newRow(name) << text;
}

// The same line laid out from pieces and whole (asked for whole by a format
// range that changes nothing): every cursor's x, the width, the baseline,
// the position under each x, and the pixels drawn with a selection and the
// cursor at each of several places, the same.
void tst_EditorLayout::piecesPlaceAndDrawAsTheWholeLine() {
    QFETCH(QString, text);
    const QFont font;
    PieceCache cache;
    ShapedLine pieces, whole;
    pieces.LayOut(text, font, Qt::LeftToRight, 0, {}, {}, &cache);
    whole.LayOut(text, font, Qt::LeftToRight, 0, {}, {QTextLayout::FormatRange{0, 0, {}}}, &cache);
    QVERIFY(!pieces.LaidOutWhole());
    QVERIFY(pieces.PieceCount() > 1);
    QVERIFY(whole.LaidOutWhole());
    for (int i = 0; i <= text.size(); ++i)
        QCOMPARE(pieces.CursorToX(i), whole.CursorToX(i));
    QCOMPARE(pieces.NaturalWidth(), whole.NaturalWidth());
    QCOMPARE(pieces.Ascent(), whole.Ascent());
    QCOMPARE(pieces.Descent(), whole.Descent());
    QCOMPARE(pieces.Height(), whole.Height());
    for (qreal x = -3; x < whole.NaturalWidth() + 3; x += 0.75) {
        QCOMPARE(pieces.XToCursor(x, QTextLine::CursorBetweenCharacters),
                 whole.XToCursor(x, QTextLine::CursorBetweenCharacters));
        QVERIFY2(pieces.XToCursor(x, QTextLine::CursorOnCharacter) == whole.XToCursor(x, QTextLine::CursorOnCharacter),
                 qPrintable(QStringLiteral("x %1: %2 against %3")
                                .arg(x)
                                .arg(pieces.XToCursor(x, QTextLine::CursorOnCharacter))
                                .arg(whole.XToCursor(x, QTextLine::CursorOnCharacter))));
    }
    // Selections end where the cursor can stop, between characters.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    auto stop = [&](int position) {
        characters.setPosition(position);
        return characters.isAtBoundary() ? position : int(characters.toPreviousBoundary());
    };
    const int size = int(text.size());
    const QList<std::pair<int, int>> selections = {
        {0, 0}, {stop(1), stop(3)}, {stop(2), stop(size / 2)}, {stop(size / 3), size}, {0, size}};
    for (const auto& [start, end] : selections) {
        QTextLayout::FormatRange selection{start, end - start, {}};
        selection.format.setBackground(QColor(48, 140, 198));
        selection.format.setForeground(Qt::white);
        QImage drawn[2];
        for (int i = 0; i < 2; ++i) {
            drawn[i] = QImage(400, 40, QImage::Format_ARGB32_Premultiplied);
            drawn[i].fill(Qt::white);
            QPainter painter(&drawn[i]);
            painter.setPen(Qt::black);
            const ShapedLine& line = i == 0 ? whole : pieces;
            const QPointF at(3, 4);
            line.Draw(&painter, at, end > start ? &selection : nullptr, QRectF(1, 1, 396, 38));
            line.DrawCursor(&painter, at, end, 1);
        }
        QVERIFY2(drawn[0] == drawn[1], qPrintable(QStringLiteral("selection %1-%2").arg(start).arg(end)));
    }
}

void tst_EditorLayout::laidOutWholeWherePiecesWouldShow_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<int>("direction");
    QTest::addColumn<qreal>("letterSpacing");
    QTest::addColumn<bool>("whole");
    const QString plain = QStringLiteral("plain words here");
    QTest::newRow("plain") << plain << QString() << int(Qt::LeftToRight) << qreal(0) << false;
    QTest::newRow("hebrew") << QStringLiteral("abc \u05E9\u05DC\u05D5\u05DD def") << QString() << int(Qt::LeftToRight) << qreal(0) << true;
    QTest::newRow("arabic") << QStringLiteral("x \u0645\u0631\u062D\u0628\u0627 y") << QString() << int(Qt::LeftToRight) << qreal(0) << true;
    QTest::newRow("arabic number") << QStringLiteral("x \u0661\u0662 y") << QString() << int(Qt::LeftToRight) << qreal(0) << true;
    QTest::newRow("bidirectional control") << QStringLiteral("x \u2067y\u2069 z") << QString() << int(Qt::LeftToRight) << qreal(0) << true;
    QTest::newRow("soft hyphen") << QStringLiteral("ab a\u00AD cd") << QString() << int(Qt::LeftToRight) << qreal(0) << true;
    QTest::newRow("tab") << QStringLiteral("one\ttwo three") << QString() << int(Qt::LeftToRight) << qreal(0) << true;
    QTest::newRow("right to left box") << plain << QString() << int(Qt::RightToLeft) << qreal(0) << true;
    QTest::newRow("letter spacing") << plain << QString() << int(Qt::LeftToRight) << qreal(2) << true;
    QTest::newRow("pre-edit") << plain << QStringLiteral("ab") << int(Qt::LeftToRight) << qreal(0) << true;
}

void tst_EditorLayout::laidOutWholeWherePiecesWouldShow() {
    QFETCH(QString, text);
    QFETCH(QString, preedit);
    QFETCH(int, direction);
    QFETCH(qreal, letterSpacing);
    QFETCH(bool, whole);
    QFont font;
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    PieceCache cache;
    ShapedLine line;
    line.LayOut(text, font, Qt::LayoutDirection(direction), 2, preedit, {}, &cache);
    QCOMPARE(line.LaidOutWhole(), whole);
}

namespace {

// Mixed text as users type it: words of Latin with accents, Cyrillic, CJK,
// emoji and flags.
QString MixedText(qsizetype size) {
    const QStringList words = {QStringLiteral("cafe\u0301"), QStringLiteral("\u0436\u0443\u043A"), QStringLiteral("\u4E16\u754C"),
                               QStringLiteral("\U0001F44D\U0001F3FD"), QStringLiteral("\U0001F1EB\U0001F1F7"),
                               QStringLiteral("hello"), QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467")};
    QString text;
    for (int i = 0; text.size() < size; ++i)
        text += words[(i * 5) % words.size()] + u' ';
    return text.left(size);
}

} // namespace

void tst_EditorLayout::aKeyShapesOnlyWhatItTouched_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("piecesPerKey");
    QTest::newRow("mixed") << MixedText(300) << 1;
    // Longer than a whole layout, and with more pieces in the stretch than
    // the cache keeps at the least: each CJK character, each flag.
    // Thousands of different ideographs, and Thai letters with their
    // vowels and tone marks in an order that seldom repeats.
    QString cjk, thai;
    for (int i = 0; i < 3600; ++i)
        cjk += QChar(char16_t(0x4E00 + (i * 7919) % 0x5000));
    for (int i = 0; thai.size() < 3600; ++i) {
        thai += QChar(char16_t(0x0E01 + (i * 31) % 0x2E));
        if (i % 3 == 1)
            thai += QChar(char16_t(0x0E34 + (i * 7) % 4));
        if (i % 5 == 2)
            thai += QChar(char16_t(0x0E48 + (i * 3) % 4));
    }
    QTest::newRow("cjk without spaces") << cjk << 1;
    // The cuts around the letter typed move with it: a few pieces a key.
    QTest::newRow("thai without spaces") << thai << 3;
    const QString flags = QStringLiteral("\U0001F1EF\U0001F1F5\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7\U0001F1FA\U0001F1F8");
    QTest::newRow("flags") << flags.repeated(400) << 1;
}

// Typing into the middle of a text shapes only the piece typed into (and,
// as it changes, no other): every other piece is kept, the cache holding
// what the stretch needs.
void tst_EditorLayout::aKeyShapesOnlyWhatItTouched() {
    QFETCH(QString, text);
    QFETCH(int, piecesPerKey);
    TextModel model;
    Host host;
    LineLayout layout(model, host);
    model.Replace(0, 0, text);
    layout.TextChangedAt(0, 0, text.size());
    qsizetype middle = text.size() / 2;
    if (text[middle].isLowSurrogate())
        --middle;
    model.SetCursor(middle);
    layout.FollowCursor();
    QVERIFY(!LineLayoutTestAccess::ShapedWhole(layout));
    const qint64 shaped_before = PieceCacheTestAccess::Shaped(LineLayoutTestAccess::Pieces(layout));
    const qint64 asked_before = PieceCacheTestAccess::Lookups(LineLayoutTestAccess::Pieces(layout));
    const int keys = 20;
    for (int i = 0; i < keys; ++i) {
        const int at = model.cursor();
        model.Replace(at, 0, QStringLiteral("x"));
        layout.TextChangedAt(at, 0, 1);
        model.SetCursor(at + 1);
        layout.FollowCursor();
    }
    const qint64 shaped = PieceCacheTestAccess::Shaped(LineLayoutTestAccess::Pieces(layout)) - shaped_before;
    const qint64 asked = PieceCacheTestAccess::Lookups(LineLayoutTestAccess::Pieces(layout)) - asked_before;
    QVERIFY2(asked > keys * 20, qPrintable(QString::number(asked)));
    QVERIFY2(shaped <= keys * piecesPerKey,
             qPrintable(QStringLiteral("%1 pieces shaped for %2 keys").arg(shaped).arg(keys)));
    const PieceCache& kept = LineLayoutTestAccess::Pieces(layout);
    QVERIFY(PieceCacheTestAccess::Bytes(kept) <= PieceCacheTestAccess::ByteBound(kept));
}

// However many different words pass through, no more pieces are kept than
// the cache's bound.
void tst_EditorLayout::keptPiecesAreBounded() {
    PieceCache cache(64);
    const QFont font;
    for (int i = 0; i < 500; ++i)
        (void)cache.Get(QStringLiteral("w%1 ").arg(i), font);
    QCOMPARE(PieceCacheTestAccess::Size(cache), 64);
    const qint64 shaped = PieceCacheTestAccess::Shaped(cache);
    (void)cache.Get(QStringLiteral("w499 "), font);
    QCOMPARE(PieceCacheTestAccess::Shaped(cache), shaped);
    (void)cache.Get(QStringLiteral("w0 "), font);
    QCOMPARE(PieceCacheTestAccess::Shaped(cache), shaped + 1);
}

// However long the pieces, what they take stays within the bound in bytes,
// the least recently used forgotten first; a piece larger than the bound is
// shaped but not kept.
void tst_EditorLayout::keptPiecesAreBoundedInBytes() {
    const qsizetype bound = 20 * PieceCache::BytesOf(100);
    PieceCache cache(1000, bound);
    const QFont font;
    for (int i = 0; i < 100; ++i)
        (void)cache.Get(QStringLiteral("%1 ").arg(i).leftJustified(100, u'a'), font);
    QVERIFY(PieceCacheTestAccess::Bytes(cache) <= bound);
    QCOMPARE(PieceCacheTestAccess::Size(cache), 20);
    const qint64 shaped = PieceCacheTestAccess::Shaped(cache);
    (void)cache.Get(QStringLiteral("99 ").leftJustified(100, u'a'), font);
    QCOMPARE(PieceCacheTestAccess::Shaped(cache), shaped);
    (void)cache.Get(QStringLiteral("0 ").leftJustified(100, u'a'), font);
    QCOMPARE(PieceCacheTestAccess::Shaped(cache), shaped + 1);
    (void)cache.Get(QString(5000, u'b'), font);
    QCOMPARE(PieceCacheTestAccess::Size(cache), 20);
    QVERIFY(PieceCacheTestAccess::Bytes(cache) <= bound);
}

QTEST_MAIN(tst_EditorLayout)
#include "tst_editorlayout.moc"
