// The edit box on texts of millions of characters: it takes the paste, the
// edits and the moves, lays out only a stretch around what is seen, and the
// part it shows looks as the same characters do when laid out whole.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QtTest>

#include <limits>

#include "common/typing.h"
#include "controls/accessibility.h"
#include "controls/edit.h"
#include "editor/widget/line_editor_p.h"

using quendle::TPiece;
using quendle::ui::LineEditor;
using quendle::ui::LineEditorTestAccess;
using quendle::ui::TEdit;

namespace {

constexpr qsizetype kTenMillion = 10'000'000;

// Words of a few letters between spaces, so that word moves and the layout
// see ordinary text; `i` picks the letter.
QString Words(qsizetype size) {
    QString text(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        text[i] = i % 7 == 6 ? QChar(u' ') : QChar(char16_t(u'a' + (i / 7) % 26));
    return text;
}

// A box of the edit box's size in a window of its own, on the screen.
struct Shown {
    QWidget window;
    LineEditor* box;
    explicit Shown(LineEditor* editor) : box(editor) {
        box->setParent(&window);
        box->setGeometry(8, 8, 81, 21);
        window.resize(100, 40);
        window.show();
        (void)Activate();
        (void)QTest::qWaitForWindowExposed(&window);
    }
    // Makes the window the active one with the box focused. The platform
    // activates a window later, so this waits for it, handling every pending
    // event: boxes whose text changed are painted meanwhile.
    bool Activate() {
        window.activateWindow();
        const bool active = QTest::qWaitForWindowActive(&window);
        box->setFocus();
        return active;
    }
    // The picture with the focus, as the user sees the box while typing;
    // none when the window could not be made active.
    QImage Picture() {
        if (!Activate())
            return {};
        return box->grab().toImage();
    }
};

// A character typed, as a keyboard layout of its script delivers it: a key
// press that carries the character, which the test library's own key
// clicks take only for Latin-1.
class Typed : public QTestEvent {
public:
    explicit Typed(QChar c) : c_(c) {}
    void simulate(QWidget* widget) override {
        quendle::tests::TypeAsText(widget, QString(c_));
    }
    QTestEvent* clone() const override { return new Typed(c_); }

private:
    QChar c_;
};

void AddTyped(QTestEventList& events, const QString& text) {
    for (QChar c : text)
        events.append(new Typed(c));
}

// How much ink the text puts inside a picture: the darkness of its pixels.
double Ink(const QImage& picture, const QRect& inside) {
    double ink = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ink += 255 - qGray(picture.pixel(x, y));
    return ink;
}

// Where the ink of the text lies across the inside of a picture: the mean
// column of its dark pixels, weighted by how dark they are.
double InkCentre(const QImage& picture, const QRect& inside) {
    double sum = 0, weight = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const double ink = 255 - qGray(picture.pixel(x, y));
            sum += ink * x;
            weight += ink;
        }
    return weight > 0 ? sum / weight : -1;
}

} // namespace

class tst_LongText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void tenMillionCharactersTakeEdits();
    void showsTheEndsAsAWholeLayoutWould();
    void longTextLooksAsAStockLineEditDrawsIt_data();
    void longTextLooksAsAStockLineEditDrawsIt();
    void movingAcrossTheStretchScrollsByOne();
    void wordMovesCrossALongWord();
    void screenReadersGetWordsFromTheMiddle();
};

void tst_LongText::initTestCase() {
    // A steady cursor, so that pictures do not depend on the blink.
    QApplication::setCursorFlashTime(0);
    quendle::ui::InstallAccessibility();
}

void tst_LongText::tenMillionCharactersTakeEdits() {
    auto* box = new TEdit;
    Shown shown(box);
    QString expected = Words(kTenMillion);
    QGuiApplication::clipboard()->setText(expected);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->text().size(), kTenMillion);
    QCOMPARE(box->Length(), kTenMillion);
    QCOMPARE(box->cursorPosition(), int(kTenMillion));
    (void)shown.Picture();
    // What is laid out stays near the box's width, whatever the length.
    QVERIFY2(LineEditorTestAccess::LaidOutLength(*box) < 20'000,
             qPrintable(QString::number(LineEditorTestAccess::LaidOutLength(*box))));

    // Typing, Backspace and Delete in the middle change just that place.
    const int middle = int(kTenMillion / 2);
    box->setCursorPosition(middle);
    QTest::keyClicks(box, QStringLiteral("XY"));
    expected.insert(middle, QStringLiteral("XY"));
    QTest::keyClick(box, Qt::Key_Backspace);
    expected.remove(middle + 1, 1);
    QTest::keyClick(box, Qt::Key_Delete);
    expected.remove(middle + 1, 1);
    QCOMPARE(box->text(), expected);
    QCOMPARE(box->Length(), expected.size());
    QCOMPARE(box->cursorPosition(), middle + 1);
    QVERIFY(LineEditorTestAccess::LaidOutFrom(*box) > 0);
    QVERIFY(LineEditorTestAccess::LaidOutLength(*box) < 20'000);
    (void)shown.Picture();

    // A piece from the middle is the text's own characters there.
    QCOMPARE(box->Characters(TPiece{middle - 3, 8}), expected.mid(middle - 3, 8));

    // Undo takes the edits back, one step each as typing, Backspace and
    // Delete make them. The paste is older than the history's bound and
    // forgotten; redo brings the edits again.
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), Words(kTenMillion));
    QVERIFY(!box->isUndoAvailable());
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(box->text(), expected);
    QCOMPARE(box->Length(), expected.size());

    // The latest edit is always kept, however large: a paste just made is
    // taken back whole.
    box->selectAll();
    QGuiApplication::clipboard()->setText(Words(kTenMillion / 2));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->Length(), kTenMillion / 2);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), expected);
    QCOMPARE(box->Length(), expected.size());
}

void tst_LongText::showsTheEndsAsAWholeLayoutWould() {
    // The same characters near an end, once in a text of ten million and once
    // as a short text laid out whole, with the cursor at that end.
    const QString text = Words(kTenMillion);
    auto* huge = new LineEditor;
    Shown shown_huge(huge);
    huge->setText(text);
    auto* tail = new LineEditor;
    Shown shown_tail(tail);
    tail->setText(text.right(700));
    QVERIFY(LineEditorTestAccess::LaidOutLength(*huge) < text.size());
    // The cursor is where the short text has it, and so are the characters,
    // to within a pixel: a text laid out whole places each glyph at the sum of
    // the fractional advances before it, and the stretch starts that sum
    // afresh, so its glyphs may round to the neighbouring pixel.
    QCOMPARE(huge->cursorRect(), tail->cursorRect());
    const QRect inside = huge->rect().adjusted(3, 3, -3, -3);
    const double huge_ink = InkCentre(shown_huge.Picture(), inside);
    const double tail_ink = InkCentre(shown_tail.Picture(), inside);
    QVERIFY(huge_ink > 0);
    QVERIFY2(std::abs(huge_ink - tail_ink) <= 1.0, qPrintable(QStringLiteral("%1 against %2").arg(huge_ink).arg(tail_ink)));

    auto* head = new LineEditor;
    Shown shown_head(head);
    head->setText(text.left(700));
    // At the start both begin their sums at the same place: the same picture.
    huge->home(false);
    head->home(false);
    const QImage huge_at_start = shown_huge.Picture();
    QVERIFY(!huge_at_start.isNull());
    QCOMPARE(huge_at_start, shown_head.Picture());
    QCOMPARE(huge->cursorRect(), head->cursorRect());
}

void tst_LongText::longTextLooksAsAStockLineEditDrawsIt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTestEventList>("keys");

    // Longer than the editor lays out whole, short enough for a stock line
    // edit to lay out in a test.
    const QString words = Words(6000);
    QString mixed;
    while (mixed.size() < 6000)
        mixed += QStringLiteral("caf\u00e9 Gr\u00fc\u00dfe \u041f\u0440\u0438\u0432\u0435\u0442 e\u0301t\u00e9 ");
    QTestEventList at_end;
    QTestEventList home;
    home.addKeyClick(Qt::Key_Home);
    QTestEventList home_then_right;
    home_then_right.addKeyClick(Qt::Key_Home);
    for (int i = 0; i < 40; ++i)
        home_then_right.addKeyClick(Qt::Key_Right);
    QTestEventList end_then_left;
    for (int i = 0; i < 40; ++i)
        end_then_left.addKeyClick(Qt::Key_Left);
    QTestEventList words_from_home;
    words_from_home.addKeyClick(Qt::Key_Home);
    for (int i = 0; i < 30; ++i)
        words_from_home.addKeyClick(Qt::Key_Right, Qt::ControlModifier);
    QTestEventList typed_at_end;
    typed_at_end.addKeyClicks(QStringLiteral("xyz"));
    typed_at_end.addKeyClick(Qt::Key_Backspace);
    QTestEventList selected_from_end;
    for (int i = 0; i < 12; ++i)
        selected_from_end.addKeyClick(Qt::Key_Left, Qt::ShiftModifier);

    // Which way the text runs follows its first strong character, however
    // far in it lies and wherever the edit that changes it is made.
    QString digits;
    while (digits.size() < 6000)
        digits += QStringLiteral("0123 456, ");
    QTestEventList hebrew_at_start;
    hebrew_at_start.addKeyClick(Qt::Key_Home);
    AddTyped(hebrew_at_start, QStringLiteral("\u05e9\u05dc"));
    QTestEventList hebrew_in_the_middle;
    hebrew_in_the_middle.addKeyClick(Qt::Key_Home);
    for (int i = 0; i < 30; ++i)
        hebrew_in_the_middle.addKeyClick(Qt::Key_Right, Qt::ControlModifier);
    AddTyped(hebrew_in_the_middle, QStringLiteral("\u05e9"));
    QTestEventList latin_then_hebrew_at_end;
    AddTyped(latin_then_hebrew_at_end, QStringLiteral("ab \u05e9\u05dc"));
    QTestEventList hebrew_typed_and_taken_back(hebrew_at_start);
    hebrew_typed_and_taken_back.addKeyClick(Qt::Key_Backspace);
    hebrew_typed_and_taken_back.addKeyClick(Qt::Key_Backspace);
    QTestEventList latin_before_hebrew(hebrew_at_start);
    latin_before_hebrew.addKeyClick(Qt::Key_Home);
    latin_before_hebrew.addKeyClicks(QStringLiteral("x"));
    QTest::addRow("digits") << digits << at_end;
    QTest::addRow("digits, Hebrew typed at the start") << digits << hebrew_at_start;
    QTest::addRow("digits, Hebrew typed in the middle") << digits << hebrew_in_the_middle;
    QTest::addRow("digits, Latin then Hebrew at the end") << digits << latin_then_hebrew_at_end;
    QTest::addRow("digits, Hebrew typed and taken back") << digits << hebrew_typed_and_taken_back;
    QTest::addRow("digits, Latin typed before Hebrew") << digits << latin_before_hebrew;

    for (const auto& [name, text] : {std::pair{"words", words}, std::pair{"accents and Cyrillic", mixed}}) {
        QTest::addRow("%s, at the end", name) << text << at_end;
        QTest::addRow("%s, Home", name) << text << home;
        QTest::addRow("%s, Home then Right", name) << text << home_then_right;
        QTest::addRow("%s, Left from the end", name) << text << end_then_left;
        QTest::addRow("%s, words from Home", name) << text << words_from_home;
        QTest::addRow("%s, typed at the end", name) << text << typed_at_end;
        QTest::addRow("%s, selected from the end", name) << text << selected_from_end;
    }
}

void tst_LongText::longTextLooksAsAStockLineEditDrawsIt() {
    QFETCH(QString, text);
    QFETCH(QTestEventList, keys);
    // The same keys in the editor, which lays out only a stretch of this
    // text, and in a stock line edit, which lays out all of it: the same
    // characters in the same places, cursor and selection included.
    auto* ours = new LineEditor;
    Shown shown_ours(ours);
    auto* stock = new QLineEdit;
    stock->setMaxLength(std::numeric_limits<int>::max());
    QWidget stock_window;
    stock->setParent(&stock_window);
    stock->setGeometry(ours->geometry());
    stock_window.resize(shown_ours.window.size());
    stock_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stock_window));
    // Each box gets the text once its window is active, and the keys right
    // after, with no event handled in between: neither is painted with the
    // text before the keys. A box painted first would meet them scrolled to
    // the text's end, and from there, after a long move such as Home, ours
    // may scroll by a few characters otherwise (see the README).
    QVERIFY(shown_ours.Activate());
    ours->setText(text);
    QVERIFY(LineEditorTestAccess::LaidOutLength(*ours) < text.size());
    keys.simulate(ours);
    stock_window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&stock_window));
    stock->setFocus();
    stock->setText(text);
    keys.simulate(stock);
    QCOMPARE(ours->text(), stock->text());
    QCOMPARE(ours->cursorPosition(), stock->cursorPosition());
    QCOMPARE(ours->selectedText(), stock->selectedText());
    // A stock line edit scrolls when it paints: the cursor's place is
    // known after the pictures.
    const QImage stock_picture = stock->grab().toImage();
    const QImage our_picture = shown_ours.Picture();
    QCOMPARE(ours->cursorRect(), stock->inputMethodQuery(Qt::ImCursorRectangle).toRect());
    QCOMPARE(our_picture.size(), stock_picture.size());
    // Glyphs are drawn at fractional positions, and a whole layout places
    // each at the sum of every advance before it, from the text's start: a
    // stretch that starts its sum afresh places them up to a pixel's
    // fraction elsewhere, so their edges shade differently. Everything but
    // the characters is the same to the pixel, and the characters stand in
    // the same places.
    const QRect inside = ours->rect().adjusted(1, 1, -1, -1); // within the frame
    bool exact = true;
    for (int y = 0; y < our_picture.height(); ++y)
        for (int x = 0; x < our_picture.width(); ++x) {
            const bool same = our_picture.pixel(x, y) == stock_picture.pixel(x, y);
            exact = exact && same;
            if (!inside.contains(x, y))
                QVERIFY2(same, qPrintable(QStringLiteral("the frame differs at %1,%2").arg(x).arg(y)));
        }
    if (exact)
        return;
    // Glyphs are placed from the line's start, the right end in a text
    // running from right to left: a stretch that holds the start draws as
    // the whole layout does, to the pixel.
    const qsizetype laid_out_from = LineEditorTestAccess::LaidOutFrom(*ours);
    const qsizetype laid_out_to = laid_out_from + LineEditorTestAccess::LaidOutLength(*ours);
    const bool holds_start = stock->text().isRightToLeft() ? laid_out_to == ours->text().size() : laid_out_from == 0;
    QVERIFY2(!holds_start, "a stretch that holds the line's start draws as a whole layout, to the pixel");
    const double our_ink = Ink(our_picture, inside), stock_ink = Ink(stock_picture, inside);
    // Some ten characters show: one more or fewer would change the ink by a
    // tenth, while a glyph cut at the edge a fraction of a pixel elsewhere
    // changes it by a few hundredths.
    QVERIFY2(std::abs(our_ink - stock_ink) <= 0.05 * stock_ink,
             qPrintable(QStringLiteral("ink %1 against %2").arg(our_ink).arg(stock_ink)));
    const double our_centre = InkCentre(our_picture, inside), stock_centre = InkCentre(stock_picture, inside);
    // Under a pixel's shift, and the glyphs cut at the edges shaded by it,
    // move the centre by little more than a pixel; a character scrolled
    // wrongly moves it by its whole width.
    QVERIFY2(std::abs(our_centre - stock_centre) < 1.5,
             qPrintable(QStringLiteral("ink centred at %1 against %2").arg(our_centre).arg(stock_centre)));
}

void tst_LongText::movingAcrossTheStretchScrollsByOne() {
    // Walking right from the start through far more than one stretch: each
    // step moves the cursor one character and keeps it in the box, and the
    // text scrolls smoothly, never jumping back.
    auto* box = new LineEditor;
    Shown shown(box);
    box->setText(Words(200'000));
    box->home(false);
    int last_x = box->cursorRect().center().x();
    for (int i = 1; i <= 6000; ++i) {
        QTest::keyClick(box, Qt::Key_Right);
        QCOMPARE(box->cursorPosition(), i);
        const QRect caret = box->cursorRect();
        QVERIFY2(box->rect().contains(caret.center()), qPrintable(QStringLiteral("step %1").arg(i)));
        // Once the cursor reaches the right edge it stays there.
        if (i > 30)
            QVERIFY2(std::abs(caret.center().x() - last_x) <= 1, qPrintable(QStringLiteral("step %1").arg(i)));
        last_x = caret.center().x();
    }
    QVERIFY(LineEditorTestAccess::LaidOutFrom(*box) > 0);
}

void tst_LongText::wordMovesCrossALongWord() {
    auto* box = new LineEditor;
    Shown shown(box);
    const qsizetype word = 3'000'000;
    box->setText(QString(word, u'w') + QStringLiteral(" next"));
    box->home(false);
    QTest::keyClick(box, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(box->cursorPosition(), int(word + 1));
    QTest::keyClick(box, Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(box->cursorPosition(), 0);
    // Selecting back to the word's start from far into it.
    box->setCursorPosition(int(word / 2));
    QTest::keyClick(box, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(box->selectionStart(), 0);
    QCOMPARE(box->selectionLength(), int(word / 2));
}

void tst_LongText::screenReadersGetWordsFromTheMiddle() {
    auto* box = new TEdit;
    Shown shown(box);
    QString text = Words(kTenMillion);
    text.replace(5'000'003, 4, QStringLiteral("here"));
    box->setText(text);
    box->setCursorPosition(5'000'004);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    QVERIFY(iface && iface->textInterface());
    QAccessibleTextInterface* t = iface->textInterface();
    QCOMPARE(t->characterCount(), int(kTenMillion));
    QCOMPARE(t->cursorPosition(), 5'000'004);
    int start = -1, end = -1;
    const QString character = t->textAtOffset(5'000'004, QAccessible::CharBoundary, &start, &end);
    QCOMPARE(character, text.mid(5'000'004, 1));
    QCOMPARE(start, 5'000'004);
    QCOMPARE(end, 5'000'005);
    // The word around the cursor, with the offsets of the whole text.
    const qsizetype word_start = text.lastIndexOf(u' ', 5'000'004) + 1;
    const qsizetype word_end = text.indexOf(u' ', 5'000'004);
    const QString found = t->textAtOffset(-2, QAccessible::WordBoundary, &start, &end);
    QCOMPARE(start, int(word_start));
    QVERIFY(end >= int(word_end)); // a word takes the space after it along
    QCOMPARE(found, text.mid(start, end - start));
    // The character under the cursor is on the screen where the box draws it.
    const QRect rect = t->characterRect(5'000'004);
    QVERIFY(!rect.isEmpty());
    QVERIFY(QRect(box->mapToGlobal(QPoint()), box->size()).intersects(rect));
}

QTEST_MAIN(tst_LongText)
#include "tst_longtext.moc"
