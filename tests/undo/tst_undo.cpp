// A line edit's undo history would otherwise keep every character ever typed,
// pasted or removed. Ours forgets its oldest steps once it is large; each case
// plays the same keys into one of our controls and into a stock QLineEdit,
// which keeps its whole history, and compares what the user sees.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <limits>
#include <memory>

#if !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#endif

#include "common/graphemes_oracle.h"
#include "controls/edit.h"
#include "controls/spin_edit.h"
#include "editor/widget/line_editor_p.h"

using quendle::ui::TEdit;
using quendle::ui::TSpinEdit;
using quendle::ui::LineEditor;
using quendle::ui::LineEditorTestAccess;

namespace {

qsizetype Graphemes(const QString& text) { return quendle::tests::ClusterCount(text); }

struct Seen {
    QString text;
    int cursor;
    int selection_start;
    int selection_length;
};

Seen SeenIn(const QLineEdit* edit) {
    return {edit->text(), edit->cursorPosition(), edit->selectionStart(), edit->selectionLength()};
}

void Paste(QWidget* edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

class tst_Undo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void latestEditCanBeUndone_data();
    void latestEditCanBeUndone();
    void aBoundedHistoryKeepsTheCountExact();
    void manySmallStepsStayWithinTheBudget_data();
    void manySmallStepsStayWithinTheBudget();
    void droppedRedoStepsAreNotCounted();
};

void tst_Undo::latestEditCanBeUndone_data() {
    QTest::addColumn<QString>("control");
    // Each paste is followed by End, which closes Qt's group of edits.
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("pastes");
    QTest::addColumn<QTestEventList>("lastEdit");
    QTest::addColumn<bool>("bounded");

    // Letters with combining accents, so that the edit box's count has to
    // look at its neighbours; digits for a spin field.
    const QString letters = QStringLiteral("ae\u0301i\u0308ou ").repeated(4000);
    const QString digits = QStringLiteral("1234567890").repeated(4000);

    QTestEventList type;
    type.addKeyClick(Qt::Key_Home);
    type.addKeyClicks(QStringLiteral("7"));
    QTestEventList backspace;
    backspace.addKeyClick(Qt::Key_Left);
    backspace.addKeyClick(Qt::Key_Backspace);
    QTestEventList replace_selection;
    replace_selection.addKeyClick(Qt::Key_Home);
    replace_selection.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    replace_selection.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    replace_selection.addKeyClicks(QStringLiteral("5"));
    QTestEventList delete_word;
    delete_word.addKeyClick(Qt::Key_End);
    delete_word.addKeyClick(Qt::Key_Left);
    delete_word.addKeyClick(Qt::Key_Backspace, Qt::ControlModifier);

    for (const QString& control : {QStringLiteral("edit"), QStringLiteral("spin")}) {
        const QString piece = control == QLatin1String("edit") ? letters : digits;
        // Enough pastes to go well past the bound.
        const int over = int(LineEditorTestAccess::kUndoBudget / piece.size()) + 2;
        const auto row = [&](const char* what, int pastes, const QTestEventList& keys, bool bounded) {
            QTest::addRow("%s, %s", qPrintable(control), what) << control << piece << pastes << keys << bounded;
        };
        row("short session, typing", 1, type, false);
        row("short session, backspace", 1, backspace, false);
        row("long session, typing", over, type, true);
        row("long session, backspace", over, backspace, true);
        row("long session, selection replaced", over, replace_selection, true);
        row("long session, word deleted", over, delete_word, true);
    }
}

void tst_Undo::latestEditCanBeUndone() {
    QFETCH(QString, control);
    QFETCH(QString, piece);
    QFETCH(int, pastes);
    QFETCH(QTestEventList, lastEdit);
    QFETCH(bool, bounded);

    std::unique_ptr<LineEditor> ours;
    if (control == QLatin1String("edit"))
        ours = std::make_unique<TEdit>();
    else
        ours = std::make_unique<TSpinEdit>();
    QLineEdit stock;
    stock.setMaxLength(std::numeric_limits<int>::max());
    QWidget* both[] = {ours.get(), &stock};

    for (QWidget* edit : both) {
        for (int i = 0; i < pastes; ++i) {
            Paste(edit, piece);
            QTest::keyClick(edit, Qt::Key_End);
        }
    }
    const QString before = stock.text();
    QCOMPARE(ours->text(), before);

    QSignalSpy changes(ours.get(), &LineEditor::textChanged);
    for (QWidget* edit : both)
        lastEdit.simulate(edit);
    QVERIFY(stock.text() != before);
    // The edit did exactly what it does without the bound, and was announced
    // once.
    const Seen after = SeenIn(&stock);
    QCOMPARE(ours->text(), after.text);
    QCOMPARE(ours->cursorPosition(), after.cursor);
    QCOMPARE(ours->selectionStart(), after.selection_start);
    QCOMPARE(ours->selectionLength(), after.selection_length);
    QCOMPARE(changes.size(), 1);
    if (auto* box = qobject_cast<TEdit*>(ours.get()))
        QCOMPARE(box->Length(), Graphemes(after.text));
    if (auto* field = qobject_cast<TSpinEdit*>(ours.get()))
        QCOMPARE(QString::fromStdString(field->Model().Text()), after.text);

    // Redo after undo brings the edit back.
    for (QWidget* edit : both) {
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
    QCOMPARE(stock.text(), after.text);
    QCOMPARE(ours->text(), after.text);

    // Undoing step by step goes back through the same texts as the stock
    // line edit, the latest edit first; a long session's history stops
    // early, which is the bound.
    QStringList stock_steps, our_steps;
    while (stock.isUndoAvailable()) {
        QTest::keyClick(&stock, Qt::Key_Z, Qt::ControlModifier);
        stock_steps << stock.text();
    }
    while (ours->isUndoAvailable() && our_steps.size() <= stock_steps.size()) {
        QTest::keyClick(ours.get(), Qt::Key_Z, Qt::ControlModifier);
        our_steps << ours->text();
        if (auto* box = qobject_cast<TEdit*>(ours.get()))
            QCOMPARE(box->Length(), Graphemes(ours->text()));
    }
    QVERIFY(!our_steps.isEmpty());
    QCOMPARE(our_steps.first(), before);
    QVERIFY(our_steps.size() <= stock_steps.size());
    QCOMPARE(our_steps, stock_steps.mid(0, our_steps.size()));
    if (bounded)
        QVERIFY(our_steps.size() < stock_steps.size());
    else
        QCOMPARE(our_steps.size(), stock_steps.size());
}

// A long run of edits and undos past the history's bound, on text whose
// characters span several code units: the box's count must match the whole
// text's.
void tst_Undo::aBoundedHistoryKeepsTheCountExact() {
    TEdit box;
    const QString unit = QStringLiteral("\U0001F44D\U0001F3FD e\u0301 \U0001F1E9\U0001F1EA ");
    // Eight pastes that together hold more than the history keeps.
    const QString piece = unit.repeated(int(LineEditorTestAccess::kUndoBudget / unit.size() / 6));
    for (int round = 0; round < 8; ++round) {
        Paste(&box, piece);
        QTest::keyClick(&box, Qt::Key_Left);
        QTest::keyClicks(&box, QStringLiteral("x"));
        QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QStringLiteral("\u00e9"), Qt::NoModifier);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.Length(), Graphemes(box.text()));
        QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box.Length(), Graphemes(box.text()));
        QTest::keyClick(&box, Qt::Key_End);
    }
    QVERIFY(box.text().size() > LineEditorTestAccess::kUndoBudget);
}

// One-character edits, each its own step because the cursor was placed (as a
// click places it) before it: a history of a million of them must be trimmed
// as one holding a million characters in a single edit is, since each entry
// costs its own record besides its characters.
enum class SmallStep { TypeAfterClick, TypeOverSelection, EraseAfterClick };

void tst_Undo::manySmallStepsStayWithinTheBudget_data() {
    QTest::addColumn<SmallStep>("step");
    QTest::addRow("typing a character after a click") << SmallStep::TypeAfterClick;
    QTest::addRow("typing over a one-character selection") << SmallStep::TypeOverSelection;
    QTest::addRow("erasing a character after a click") << SmallStep::EraseAfterClick;
}

void tst_Undo::manySmallStepsStayWithinTheBudget() {
    QFETCH(SmallStep, step);
    constexpr int kSteps = 1'000'000;
    // The budget counts the entries and their characters' buffers; the
    // array that holds the entries may have as many spare slots again as
    // it ever held entries. Three budgets' worth bound it all.
    constexpr qsizetype kBound = 3 * LineEditorTestAccess::kUndoBudget * qsizetype(sizeof(QChar));
#if !defined(__SANITIZE_ADDRESS__)
    const size_t heap_before = mallinfo2().uordblks + mallinfo2().hblkhd;
#endif
    LineEditor edit;
    // Typed characters, each in a buffer of its own as a key event's text is.
    const QString typed[] = {QString(QChar(u'x')), QString(QChar(u'y'))};
    edit.setText(step == SmallStep::EraseAfterClick ? QString(kSteps + 1, QLatin1Char('q')) : QStringLiteral("ab"));
    qsizetype most = 0;
    for (int i = 0; i < kSteps; ++i) {
        const int end = int(edit.text().size());
        switch (step) {
        case SmallStep::TypeAfterClick:
            edit.setCursorPosition(end - 1);
            edit.setCursorPosition(end);
            edit.insert(typed[i % 2]);
            break;
        case SmallStep::TypeOverSelection:
            edit.setSelection(end - 1, 1);
            edit.insert(typed[i % 2]);
            break;
        case SmallStep::EraseAfterClick:
            edit.setCursorPosition(end - 1);
            edit.setCursorPosition(end);
            edit.backspace();
            break;
        }
        if (i % 1024 == 0 || i == kSteps - 1) {
            most = std::max(most, LineEditorTestAccess::HistoryBytes(edit));
            if (most > kBound)
                QFAIL(qPrintable(QStringLiteral("after %1 steps the history holds %2 bytes, more than %3")
                                     .arg(i + 1)
                                     .arg(most)
                                     .arg(kBound)));
        }
    }
    qInfo("the history held at most %lld bytes, the bound is %lld", qlonglong(most), qlonglong(kBound));
#if !defined(__SANITIZE_ADDRESS__)
    // The figure is the heap's too: all the session added is the text and
    // the history, give or take what Qt keeps for a line edit.
    const size_t heap_after = mallinfo2().uordblks + mallinfo2().hblkhd;
    const qsizetype text_bytes = edit.text().capacity() * qsizetype(sizeof(QChar));
    QVERIFY2(qsizetype(heap_after) - qsizetype(heap_before) <=
                 text_bytes + LineEditorTestAccess::HistoryBytes(edit) + (qsizetype(1) << 20),
             qPrintable(QStringLiteral("the heap grew by %1 bytes; the text holds %2, the history %3")
                            .arg(qsizetype(heap_after) - qsizetype(heap_before))
                            .arg(text_bytes)
                            .arg(LineEditorTestAccess::HistoryBytes(edit))));
#endif

    // Trimmed by the oldest steps only: each undo takes back one step, many
    // of them remain, and redo brings every one back.
    const QString last = edit.text();
    const qsizetype change = step == SmallStep::TypeAfterClick ? -1 : step == SmallStep::EraseAfterClick ? 1 : 0;
    int undone = 0;
    while (edit.isUndoAvailable()) {
        // A character, not the text: a copy of a million code units, shared
        // with the line edit, would be copied again at each undo.
        const qsizetype size = edit.text().size();
        const QChar end = edit.text().back();
        edit.undo();
        ++undone;
        QCOMPARE(edit.text().size() - size, change);
        if (step == SmallStep::TypeOverSelection)
            QVERIFY(edit.text().back() != end);
    }
    QVERIFY2(undone >= 1000, qPrintable(QStringLiteral("only %1 steps could be undone").arg(undone)));
    for (int i = 0; i < undone; ++i)
        edit.redo();
    QVERIFY(!edit.isRedoAvailable());
    QCOMPARE(edit.text(), last);
}

// An edit after an undo drops what could have been redone; that stops
// counting against the budget. Five large pastes undone and typed over would
// otherwise count for more than the budget for good, and every later edit
// would forget all steps but its own.
void tst_Undo::droppedRedoStepsAreNotCounted() {
    LineEditor edit;
    const QString pasted(LineEditorTestAccess::kUndoBudget / 4, QLatin1Char('b'));
    for (int round = 0; round < 5; ++round) {
        edit.insert(pasted);
        edit.undo();
        edit.insert(QStringLiteral("a"));
    }
    const QString before = edit.text();
    for (int i = 0; i < 10; ++i) {
        edit.setCursorPosition(0); // a click: each character a step of its own
        edit.insert(QString(QChar(u'x')));
    }
    for (int i = 0; i < 10; ++i) {
        QVERIFY2(edit.isUndoAvailable(), qPrintable(QStringLiteral("only %1 of 10 steps could be undone").arg(i)));
        edit.undo();
    }
    QCOMPARE(edit.text(), before);
}

QTEST_MAIN(tst_Undo)
#include "tst_undo.moc"
