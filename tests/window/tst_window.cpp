// The main window driven as the user drives it: key presses and mouse clicks
// on the real controls, on the offscreen platform.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "common/graphemes_oracle.h"
#include "common/window.h"
#include "controls/beep_p.h"
#include "controls/spin_edit_p.h"

using quendle::ui::TSpinEdit;
using quendle::ui::TTimerSpeedButton;
using quendle::ui::TTimerSpeedButtonTestAccess;

// Each slot below is a Qt Test case run on a freshly opened window: init opens it and installs the
// beep counter before every case, and cleanup closes it and removes the counter afterwards. A slot
// ending in _data fills the rows that its namesake reads with QFETCH.
class tst_Window : public QObject {
    Q_OBJECT

private:
    // The window under test; each case reaches its controls through ->, and it is passed to Named
    // as the root widget to search.
    quendle::tests::MainWindow form;
    // Beeps counted since the last init; the handler set in init increments it, so a rejected key
    // shows up here rather than as a sound.
    int beeps = 0;

    QWidget* Focused() const { return QApplication::focusWidget(); }
    // Returns the focused widget's objectName, or "(none)" when nothing has focus, so a lost focus
    // shows up in a comparison of names instead of as a null dereference.
    QString FocusedName() const { return Focused() ? Focused()->objectName() : QStringLiteral("(none)"); }
    void Type(QWidget* w, const QString& text) { QTest::keyClicks(w, text); }
    // Types into the edit box from the keyboard, as a user would after Tab.
    void TypeText(const QString& text) {
        // Tab focus selects the edit box's whole current text, so each call replaces what the box
        // held instead of appending to it; panelCopiesItsCaption relies on this to cut the text
        // down to one character.
        form->edt1->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(form->edt1, text);
    }
    // Picks the up or down TTimerSpeedButton from the field's button pair; the arrow tests press
    // these buttons directly rather than the field.
    TTimerSpeedButton* Arrow(TSpinEdit* field, bool up) const {
        return up ? field->Button()->UpButton() : field->Button()->DownButton();
    }
    // Resolves a child of root from the names the data rows carry, such as "btnExit" or
    // "upButton".
    static QWidget* Named(QWidget* root, const QString& name) { return quendle::tests::Control(root, name); }

private Q_SLOTS:
    void init() {
        beeps = 0;
        // Counts every beep the controls ask for; the count is reset to zero first, so each case
        // starts its tally from nothing.
        quendle::ui::SetBeepHandler([this] { ++beeps; });
        // QVERIFY ends the case here if the window does not open, before any step touches its
        // controls.
        QVERIFY(form.Open());
    }
    void cleanup() {
        form.Close();
        // The handler captures this; clearing it after the close keeps later beeps from reaching a
        // finished case.
        quendle::ui::SetBeepHandler({});
    }

    void startsInTheStoredState() {
        QCOMPARE(form->windowTitle(), QStringLiteral("Quendle"));
        // The stored layout has three columns: edit box and panel at x 8, start and Go at x 96,
        // count and Exit at x 144. Each column has a field on top at y 8 and a button below it at
        // y 32.
        QCOMPARE(form->spe2->geometry(), QRect(144, 8, 41, 22));
        QCOMPARE(form->btnExit->geometry(), QRect(144, 32, 41, 25));
        QCOMPARE(form->edt1->geometry(), QRect(8, 8, 81, 21));
        QCOMPARE(form->pnlres->geometry(), QRect(8, 32, 81, 25));
        QCOMPARE(form->spe1->geometry(), QRect(96, 8, 41, 22));
        QCOMPARE(form->btnGo->geometry(), QRect(96, 32, 41, 25));
        QCOMPARE(form->btnGo->text(), QStringLiteral("Go"));
        QCOMPARE(form->btnExit->text(), QStringLiteral("Exit"));
        QCOMPARE(form->font().pixelSize(), 11);

        // Both fields show 1 and are greyed; the edit box and the panel are empty.
        for (TSpinEdit* field : {form->spe1, form->spe2}) {
            QCOMPARE(field->Text(), QStringLiteral("1"));
            QVERIFY(!field->isEnabled());
        }
        // While the text is empty the start's range is 1..1, so its only value is its lower limit.
        QCOMPARE(form->spe1->MinValue(), 1);
        QCOMPARE(form->spe1->MaxValue(), 1);
        QCOMPARE(form->edt1->text(), QString());
        QCOMPARE(form->pnlres->Caption(), QString());
        // Building the window ran no handler: the start's rule would have
        // lowered the count's limit to 0 for the empty text.
        QCOMPARE(form->spe2->MinValue(), 0);
        QCOMPARE(form->spe2->MaxValue(), 1);

        // The tab order does not follow the columns: the count comes first and the start fifth,
        // and the tabOrder rows depend on this.
        QCOMPARE(form->spe2->TabOrder(), 0);
        QCOMPARE(form->btnExit->TabOrder(), 1);
        QCOMPARE(form->edt1->TabOrder(), 2);
        QCOMPARE(form->pnlres->TabOrder(), 3);
        QCOMPARE(form->spe1->TabOrder(), 4);
        QCOMPARE(form->btnGo->TabOrder(), 5);

        // The first enabled tab stop takes the focus: the count is disabled.
        QCOMPARE(FocusedName(), QStringLiteral("btnExit"));
    }

    // Worked numbers for the 41 by 22 start: the arrow pair is 15 wide and 22 − 5 = 17 high. Its
    // right edge is at 41 − 5 − 1 = 35, which leaves a 5 pixel margin. The up arrow's bottom + 1
    // equals the down arrow's top, so the two arrows touch with no gap and no overlap.
    void spinFieldGeometry() {
        TSpinEdit* field = form->spe1;
        const QRect pair = field->Button()->geometry();
        QCOMPARE(pair.width(), 15);
        QCOMPARE(pair.height(), field->height() - 5);
        QCOMPARE(field->width() - pair.right() - 1, 5);
        QCOMPARE(Arrow(field, true)->geometry().bottom() + 1, Arrow(field, false)->geometry().top());
    }

    void typingIntoAField_data() {
        // Each row sends its keys to the start after entering it with Tab, then checks the text
        // the start shows, the text its model holds and how many beeps the filter raised.
        QTest::addColumn<QTestEventList>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("beeps");

        // The field is entered with Tab, so its whole text "1" is selected.
        QTestEventList digits;
        digits.addKeyClicks("23");
        QTest::newRow("digits replace the selection") << digits << "23" << 0;
        QTestEventList signs;
        // Signs are accepted anywhere and in any number; the filter does not require the text to
        // form a number.
        signs.addKeyClicks("-+4");
        QTest::newRow("signs") << signs << "-+4" << 0;
        QTestEventList letter;
        // End drops the selection, so a rejected key leaves the 1 in place and an accepted key
        // appends to it.
        letter.addKeyClick(Qt::Key_End);
        letter.addKeyClick(Qt::Key_A, Qt::NoModifier);
        QTest::newRow("a letter beeps") << letter << "1" << 1;
        QTestEventList mixed;
        mixed.addKeyClick(Qt::Key_End);
        // The x and the space each beep and are dropped, while 2 and 3 are appended: 1, 2 and 3
        // give 123, with two beeps.
        mixed.addKeyClicks("2x 3");
        QTest::newRow("space and letters beep") << mixed << "123" << 2;
        QTestEventList enter;
        // Return and keypad Enter each beep once, which is why this row expects 2.
        enter.addKeyClick(Qt::Key_Return);
        enter.addKeyClick(Qt::Key_Enter);
        QTest::newRow("Enter beeps") << enter << "1" << 2;
        // The line edit types a letter pressed with Alt, AltGr or Meta: the
        // filter must see it too. Ctrl+letter is a shortcut and types nothing.
        QTestEventList held;
        held.addKeyClick(Qt::Key_End);
        held.addKeyClick(Qt::Key_E, Qt::AltModifier);
        held.addKeyClick(Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
        held.addKeyClick(Qt::Key_X, Qt::MetaModifier);
        held.addKeyClick(Qt::Key_E, Qt::ControlModifier);
        // Of these five keys, Alt+E, Ctrl+Alt+E and Meta+X beep, Ctrl+E neither types nor beeps,
        // and Alt+2 types its digit: the field shows 12 after three beeps.
        held.addKeyClick(Qt::Key_2, Qt::AltModifier);
        QTest::newRow("letters with Alt, AltGr or Meta beep") << held << "12" << 3;
        QTestEventList decimal;
        decimal.addKeyClick(Qt::Key_End);
        // The locale's decimal point is accepted without a beep, whichever character it is on the
        // machine running the test.
        decimal.addKeyClicks(QLocale().decimalPoint());
        QTest::newRow("decimal separator") << decimal << QString("1" + QLocale().decimalPoint()) << 0;
        QTestEventList backspace;
        backspace.addKeyClick(Qt::Key_End);
        // Backspace after End deletes the 1 without a beep and leaves the field empty.
        backspace.addKeyClick(Qt::Key_Backspace);
        QTest::newRow("Backspace is a control character") << backspace << "" << 0;
    }
    void typingIntoAField() {
        QFETCH(QTestEventList, keys);
        QFETCH(QString, shown);
        // This local shadows the member of the same name, so the comparison at the end reaches the
        // member through this->.
        QFETCH(int, beeps);
        // Eleven characters enable the start, so the Tab that follows can reach it.
        TypeText("Hello world");
        // Tab from the edit box goes straight to the start, because the panel between them in the
        // order takes no Tab.
        QTest::keyClick(form->edt1, Qt::Key_Tab);
        QCOMPARE(Focused(), form->spe1);
        QCOMPARE(form->spe1->selectedText(), QStringLiteral("1"));
        keys.simulate(form->spe1);
        QCOMPARE(form->spe1->Text(), shown);
        // The model's text, as a std::string, must match the widget's text, so a key that the
        // widget shows but the model misses fails here.
        QCOMPARE(form->spe1->Model().Text(), shown.toStdString());
        QCOMPARE(this->beeps, beeps);
    }

    void pastingIntoAFieldIsNotFiltered() {
        TypeText("Hello");
        form->spe2->setFocus(Qt::TabFocusReason);
        // The clipboard text holds a letter and a space that typing would reject; the paste takes
        // all of it without a beep.
        QGuiApplication::clipboard()->setText(QStringLiteral("x7 "));
        QTest::keyClick(form->spe2, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->spe2->Text(), QStringLiteral("x7 "));
        QCOMPARE(beeps, 0);
        // What does not convert reads as the lower limit.
        QCOMPARE(form->spe2->Value(), 0);
        // Cutting works too, and the start's rule follows a pasted start.
        form->spe1->setFocus(Qt::TabFocusReason);
        QGuiApplication::clipboard()->setText(QStringLiteral("4"));
        QTest::keyClick(form->spe1, Qt::Key_V, Qt::ControlModifier);
        // With Hello (5 characters) and start 4, the count's upper limit is 5 − 4 + 1 = 2.
        QCOMPARE(form->spe2->MaxValue(), 2);
        QTest::keyClick(form->spe1, Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A and then Ctrl+X empty the start. An empty start reads as its lower limit 1, so
        // the count's limit returns to 5 − 1 + 1 = 5.
        QTest::keyClick(form->spe1, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(form->spe1->Text(), QString());
        QCOMPARE(form->spe2->MaxValue(), 5);
    }

    void keyboardEntrySelectsAndAClickDoesNot() {
        TypeText("Hello");
        QTest::keyClick(form->edt1, Qt::Key_Tab);
        QCOMPARE(Focused(), form->spe1);
        QCOMPARE(form->spe1->selectedText(), QStringLiteral("1"));
        // Shift+Backtab goes back to the edit box, which selects all five characters as it takes
        // the focus.
        QTest::keyClick(form->spe1, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(form->edt1->selectedText(), QStringLiteral("Hello"));
        // The click at (4, 11) lands in the count's editing area; focus given by the mouse selects
        // nothing.
        QTest::mouseClick(form->spe2, Qt::LeftButton, {}, QPoint(4, 11));
        QCOMPARE(Focused(), form->spe2);
        QVERIFY(!form->spe2->hasSelectedText());
    }

    void goSnapsTheStartFirst() {
        // abc, start 1, count 1; typing 9 over the start lowers the count to 0.
        TypeText("abc");
        form->spe1->setFocus(Qt::TabFocusReason);
        // The Tab focus selected the start's 1, so 9 replaces it and goes past the text's length.
        // With abc, the count's limit becomes 3 − 9 + 1 = −5 and its text drops to 0.
        QTest::keyClicks(form->spe1, "9");
        QCOMPARE(form->spe1->Text(), QStringLiteral("9"));
        QCOMPARE(form->spe2->Text(), QStringLiteral("0"));
        QCOMPARE(form->spe2->MaxValue(), -5);

        QStringList order;
        // Records the order of the start's change and Go's click. The start's change must come
        // first, with its text already cut back to 3.
        connect(form->spe1, &TSpinEdit::OnChange, this, [&] { order << "spe1Change " + form->spe1->Text(); });
        connect(form->btnGo, &quendle::ui::TButton::OnClick, this, [&] { order << "btnGoClick"; });
        // Clicking Go snaps the start into its range, from 9 down to 3, before Go's own click
        // handler runs.
        QTest::mouseClick(form->btnGo, Qt::LeftButton);
        QCOMPARE(order, (QStringList{"spe1Change 3", "btnGoClick"}));
        QCOMPARE(form->spe2->Text(), QStringLiteral("0"));
        // After the snap, the count's limit is 3 − 3 + 1 = 1, while its text stays 0 and the panel
        // stays empty.
        QCOMPARE(form->spe2->MaxValue(), 1);
        QCOMPARE(form->pnlres->Caption(), QString());
    }

    void switchingWindowsDoesNotSnap() {
        TypeText("abc");
        form->spe1->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(form->spe1, "9");
        // Focus leaving for another window must not snap the out-of-range 9, and neither must
        // focus leaving for a popup; both events are sent straight to the start.
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(form->spe1, &away);
        QCOMPARE(form->spe1->Text(), QStringLiteral("9"));
        QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(form->spe1, &popup);
        QCOMPARE(form->spe1->Text(), QStringLiteral("9"));
    }

    void tabOrder_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTestEventList>("keys");
        QTest::addColumn<QStringList>("visited");

        // Four Tabs from Exit with both fields disabled: the count, the start and the panel are
        // skipped, so the cycle is the edit box, Go, Exit and the edit box again.
        QTestEventList four;
        for (int i = 0; i < 4; ++i)
            four.addKeyClick(Qt::Key_Tab);
        // Only the edit box and the buttons take the focus at first.
        QTest::newRow("both fields disabled") << QString() << four << QStringList{"edt1", "btnGo", "btnExit", "edt1"};
        QTestEventList six;
        for (int i = 0; i < 6; ++i)
            six.addKeyClick(Qt::Key_Tab);
        // With five characters both fields are enabled, and the walk follows the tab order
        // numbers: edit box (2), start (4), Go (5), count (0), Exit (1).
        QTest::newRow("both fields enabled")
            << "Hello" << six << QStringList{"edt1", "spe1", "btnGo", "spe2", "btnExit", "edt1"};
        // A single character disables the start but leaves the count enabled, so only the start
        // drops out of the cycle.
        QTest::newRow("one character") << "H" << six
                                       << QStringList{"edt1", "btnGo", "spe2", "btnExit", "edt1", "btnGo"};
        QTestEventList back;
        for (int i = 0; i < 6; ++i)
            back.addKeyClick(Qt::Key_Backtab, Qt::ShiftModifier);
        // Backtab walks the same cycle in reverse, starting from Exit.
        QTest::newRow("backwards") << "Hello" << back
                                   << QStringList{"spe2", "btnGo", "spe1", "edt1", "btnExit", "spe2"};
    }
    void tabOrder() {
        QFETCH(QString, text);
        QFETCH(QTestEventList, keys);
        QFETCH(QStringList, visited);
        if (!text.isEmpty())
            TypeText(text);
        // Every row starts from Exit, so the names visited line up with the expected list.
        form->btnExit->setFocus(Qt::OtherFocusReason);
        QStringList seen;
        // Each key is cloned into a list of its own and sent to whichever widget holds the focus
        // at that moment, because the focus moves after every key. Simulating the whole list on
        // one widget would send every key to that first widget.
        for (QTestEvent* key : keys) {
            QTestEventList one;
            one.append(key->clone());
            one.simulate(Focused());
            seen << FocusedName();
        }
        QCOMPARE(seen, visited);
    }

    void arrowsOnButtonsAndThePanel_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");

        // On Exit, Go and the panel the arrow keys move the focus through the tab order: Right and
        // Down go forward, Left and Up go back. Disabled fields are skipped, and unlike Tab the
        // arrows include the panel.
        QTest::newRow("Right from Exit") << QString() << "btnExit" << int(Qt::Key_Right) << "edt1";
        QTest::newRow("Down from Exit") << QString() << "btnExit" << int(Qt::Key_Down) << "edt1";
        // The panel is no tab stop, but the arrows reach it.
        QTest::newRow("Left from Go reaches the panel") << QString() << "btnGo" << int(Qt::Key_Left) << "pnlres";
        QTest::newRow("Up from Go reaches the panel") << QString() << "btnGo" << int(Qt::Key_Up) << "pnlres";
        QTest::newRow("Right from the panel skips the disabled start")
            << QString() << "pnlres" << int(Qt::Key_Right) << "btnGo";
        QTest::newRow("Left from the panel") << QString() << "pnlres" << int(Qt::Key_Left) << "edt1";
        QTest::newRow("Right from Go wraps past the disabled count")
            << QString() << "btnGo" << int(Qt::Key_Right) << "btnExit";
        QTest::newRow("Left from Exit wraps") << QString() << "btnExit" << int(Qt::Key_Left) << "btnGo";
        // With Hello both fields are enabled and become Go's neighbours in both directions.
        QTest::newRow("Right from Go to the enabled count") << "Hello"
                                                            << "btnGo" << int(Qt::Key_Right) << "spe2";
        QTest::newRow("Left from Go to the enabled start") << "Hello"
                                                           << "btnGo" << int(Qt::Key_Left) << "spe1";
        QTest::newRow("Right from the panel to the start") << "Hello"
                                                           << "pnlres" << int(Qt::Key_Right) << "spe1";
    }
    void arrowsOnButtonsAndThePanel() {
        QFETCH(QString, text);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        if (!text.isEmpty())
            TypeText(text);
        // The row names the widget to start from; the comparison before the key confirms that the
        // focus really arrived there, so a failure points at the move and not at the setup.
        QWidget* start = Named(form, from);
        start->setFocus(Qt::OtherFocusReason);
        QCOMPARE(Focused(), start);
        QTest::keyClick(start, Qt::Key(key));
        QCOMPARE(FocusedName(), to);
    }

    void arrowsBelongToTheFields() {
        TypeText("Hello");
        // TypeText leaves the cursor after the last of the five characters; Left then moves it
        // within the edit box instead of moving the focus.
        QCOMPARE(form->edt1->cursorPosition(), 5);
        QTest::keyClick(form->edt1, Qt::Key_Left);
        QCOMPARE(Focused(), form->edt1);
        QCOMPARE(form->edt1->cursorPosition(), 4);
        form->spe1->setFocus(Qt::TabFocusReason);
        // Two presses of Up step the start from 1 to 2 to 3, and the count's limit follows as 5 −
        // 3 + 1 = 3.
        QTest::keyClick(form->spe1, Qt::Key_Up);
        QTest::keyClick(form->spe1, Qt::Key_Up);
        QCOMPARE(form->spe1->Text(), QStringLiteral("3"));
        QCOMPARE(form->spe2->MaxValue(), 3);
        QTest::keyClick(form->spe1, Qt::Key_Down);
        QCOMPARE(form->spe1->Text(), QStringLiteral("2"));
        // The focus stays in the field, because inside a field the arrow keys edit and do not
        // navigate.
        QCOMPARE(Focused(), form->spe1);
    }

    void upAtTheMaximumChangesNothing() {
        TypeText("Hello");
        form->spe1->setFocus(Qt::TabFocusReason);
        // Four presses of Up take the start from 1 to 5, which is the length of Hello and the
        // start's upper limit.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(form->spe1, Qt::Key_Up);
        QCOMPARE(form->spe1->Text(), QStringLiteral("5"));
        // From here neither the Up key nor the up arrow may emit OnChange, not even for a change
        // to the same value.
        QSignalSpy changes(form->spe1, &TSpinEdit::OnChange);
        QTest::keyClick(form->spe1, Qt::Key_Up);
        QTest::mouseClick(Arrow(form->spe1, true), Qt::LeftButton);
        QCOMPARE(form->spe1->Text(), QStringLiteral("5"));
        QCOMPARE(changes.count(), 0);
    }

    void escapeAndEnter_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");

        // Each row presses one key with the given modifiers on the named control and states
        // whether Exit's OnClick fires; when it fires, the window also closes.
        QTest::newRow("Enter on Exit") << "btnExit" << int(Qt::Key_Return) << 0 << true;
        QTest::newRow("keypad Enter on Exit") << "btnExit" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Space on Exit") << "btnExit" << int(Qt::Key_Space) << 0 << true;
        QTest::newRow("Esc in the edit box") << "edt1" << int(Qt::Key_Escape) << 0 << true;
        QTest::newRow("Esc on Go") << "btnGo" << int(Qt::Key_Escape) << 0 << true;
        QTest::newRow("Esc on the panel") << "pnlres" << int(Qt::Key_Escape) << 0 << true;
        QTest::newRow("Esc in the start") << "spe1" << int(Qt::Key_Escape) << 0 << true;
        // Holding any modifier with Esc keeps the window open.
        QTest::newRow("Shift+Esc") << "edt1" << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Esc") << "edt1" << int(Qt::Key_Escape) << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+Esc") << "btnGo" << int(Qt::Key_Escape) << int(Qt::AltModifier) << false;
        // "Go" is no default button: Enter elsewhere presses nothing.
        QTest::newRow("Enter in the edit box") << "edt1" << int(Qt::Key_Return) << 0 << false;
        QTest::newRow("Enter on Go") << "btnGo" << int(Qt::Key_Return) << 0 << false;
    }
    void escapeAndEnter() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        TypeText("Hello");
        QWidget* target = Named(form, focus);
        target->setFocus(Qt::OtherFocusReason);
        // The spy counts Exit's clicks. Visibility is checked as well, so a close that does not go
        // through Exit's click fails the count.
        QSignalSpy exits(form->btnExit, &quendle::ui::TButton::OnClick);
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(exits.count(), closes ? 1 : 0);
        QCOMPARE(form->isVisible(), !closes);
    }

    void enterPressesGo() {
        TypeText("Hello");
        form->spe1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->spe1, Qt::Key_Up);
        form->spe2->setFocus(Qt::TabFocusReason);
        // The count was entered with Tab, which selected its 1, so 3 replaces it. With start 2 and
        // count 3, Go gives characters 2 to 4 of Hello: ell.
        QTest::keyClicks(form->spe2, "3");
        form->btnGo->setFocus(Qt::TabFocusReason);
        // Return on a focused Go presses it, unlike Return on the other controls.
        QTest::keyClick(form->btnGo, Qt::Key_Return);
        QCOMPARE(form->pnlres->Caption(), QStringLiteral("ell"));
        QTest::keyClick(form->spe1, Qt::Key_Return); // beeps, presses nothing
        QCOMPARE(beeps, 1);
    }

    void arrowButtons() {
        TypeText("Hello");
        TTimerSpeedButton* up = Arrow(form->spe1, true);
        TTimerSpeedButton* down = Arrow(form->spe1, false);
        // Only the left button steps; the press moves the focus into the field.
        QTest::mouseClick(up, Qt::RightButton);
        QTest::mouseClick(up, Qt::MiddleButton);
        QCOMPARE(form->spe1->Text(), QStringLiteral("1"));
        // The press alone moves the focus into the start but does not step it; the step comes with
        // the release over the button.
        QTest::mousePress(up, Qt::LeftButton);
        QCOMPARE(Focused(), form->spe1);
        QCOMPARE(form->spe1->Text(), QStringLiteral("1"));
        QTest::mouseRelease(up, Qt::LeftButton);
        QCOMPARE(form->spe1->Text(), QStringLiteral("2"));
        // Start 2 gives the count a limit of 5 − 2 + 1 = 4.
        QCOMPARE(form->spe2->MaxValue(), 4);
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(form->spe1->Text(), QStringLiteral("1"));
        // Released away from the button: no step.
        QTest::mousePress(up, Qt::LeftButton);
        // Moving to (−20, −20), outside the button, before the release cancels the step.
        QTest::mouseMove(up, QPoint(-20, -20));
        QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(-20, -20));
        QCOMPARE(form->spe1->Text(), QStringLiteral("1"));
        // A disabled field's buttons take nothing.
        QTest::mouseClick(Arrow(form->spe2, true), Qt::LeftButton);
        QCOMPARE(form->spe2->Text(), QStringLiteral("2"));
        form->edt1->setFocus(Qt::TabFocusReason);
        // Clearing the edit box disables the count and lowers its limit to 0 − 1 + 1 = 0; after
        // the click on the disabled arrow the count is expected to read 0.
        form->edt1->clear();
        QVERIFY(!form->spe2->isEnabled());
        QTest::mouseClick(Arrow(form->spe2, true), Qt::LeftButton);
        QCOMPARE(form->spe2->Text(), QStringLiteral("0"));
    }

    // Only the left button belongs to the arrows: another button on them
    // reaches neither the field's middle-click paste nor its context menu and
    // leaves the focus where it was, while the editing area keeps them all.
    // The clicks go through the window, as the platform delivers them, so
    // that Qt's own focus-on-click and context-menu requests take part.
    void otherMouseButtons_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<bool>("belongsToTheField");

        // Each arrow gets a middle click, a middle double click and a right click, and none of
        // these may reach the field; the editing area gets a middle click and a right click, and
        // both must reach it.
        for (const char* arrow : {"upButton", "downButton"}) {
            QTest::addRow("middle on %s", arrow) << arrow << Qt::MiddleButton << false << false;
            QTest::addRow("middle double click on %s", arrow) << arrow << Qt::MiddleButton << true << false;
            QTest::addRow("right on %s", arrow) << arrow << Qt::RightButton << false << false;
        }
        QTest::newRow("middle on the editing area") << "spe1" << Qt::MiddleButton << false << true;
        QTest::newRow("right on the editing area") << "spe1" << Qt::RightButton << false << true;
    }
    void otherMouseButtons() {
        QFETCH(QString, target);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, doubleClick);
        QFETCH(bool, belongsToTheField);
        TypeText("Hello");
        QCOMPARE(Focused(), form->edt1);

        // The presses that reach the field, propagated from the arrows or its
        // own: the line edit pastes the selection on a middle click.
        QList<Qt::MouseButton> reached;
        // Records the button of each press and double click that reaches the start, whether it was
        // sent to the start or passed on from a child arrow. Returning false lets every event
        // carry on.
        struct Recorder : QObject {
            QList<Qt::MouseButton>* reached;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
                    *reached << static_cast<QMouseEvent*>(e)->button();
                return false;
            }
        } recorder;
        // The recorder lives on the stack, so the filter is removed again before the case ends.
        recorder.reached = &reached;
        form->spe1->installEventFilter(&recorder);

        // A menu runs its own loop: note it and close it from inside.
        QString menu;
        bool looked = false;
        // Runs 50 ms later from the event loop. looked shows that the check ran; a popup found at
        // that moment is named by its parent's objectName and then closed, so a context menu
        // cannot block the case.
        QTimer::singleShot(50, this, [&] {
            looked = true;
            if (QWidget* popup = QApplication::activePopupWidget()) {
                menu = popup->parentWidget() ? popup->parentWidget()->objectName() : QStringLiteral("(window)");
                popup->close();
            }
        });
        QWidget* on = Named(form->spe1, target);
        // (4, 11) lies in the editing area and (7, 5) inside an arrow. mapTo converts the point to
        // window coordinates because the click goes to the window handle, not to the widget.
        const QPoint at = on->mapTo(form, on == form->spe1 ? QPoint(4, 11) : QPoint(7, 5));
        // Moving the timestamp on by a second keeps this click from pairing with an earlier one
        // into a double click.
        QTest::lastMouseTimestamp += 1000;
        if (doubleClick)
            QTest::mouseDClick(form->windowHandle(), button, {}, at);
        else
            QTest::mouseClick(form->windowHandle(), button, {}, at);
        // Waits until the timer has run, so the checks on the menu below see its result.
        QTRY_VERIFY(looked);
        form->spe1->removeEventFilter(&recorder);

        // No mouse button may step the start: it shows 1 in every row.
        QCOMPARE(form->spe1->Text(), QStringLiteral("1"));
        if (belongsToTheField) {
            QCOMPARE(Focused(), form->spe1);
            // Only the right click opens a menu, and that menu's parent must be the start itself.
            QCOMPARE(menu, button == Qt::RightButton ? QStringLiteral("spe1") : QString());
            QVERIFY(!reached.isEmpty());
            QCOMPARE(reached.first(), button);
        } else {
            // A click on an arrow leaves the focus in the edit box, opens no menu and lets no
            // press through to the field.
            QCOMPARE(Focused(), form->edt1);
            QCOMPARE(menu, QString());
            QCOMPARE(reached, QList<Qt::MouseButton>{});
        }
    }

    // Holding the button a little over one second steps at 400, 500, ...,
    // 1000 ms and once more on release. The ticks are driven by hand so that
    // the check does not depend on how fast the machine is.
    void arrowButtonRepeat() {
        // Fifty characters give the start an upper limit of 50, so the steps below never reach it.
        TypeText(QString(50, QLatin1Char('x')));
        TTimerSpeedButton* up = Arrow(form->spe1, true);
        // The press starts the repeat timer with the first delay of 400 ms but does not step the
        // start.
        QTest::mousePress(up, Qt::LeftButton, {}, QPoint(5, 4));
        // The test access exposes the repeat timer and fires its ticks by hand; the timer's state
        // is read, and the real clock is never waited on.
        QTimer* timer = TTimerSpeedButtonTestAccess::RepeatTimer(*up);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), TTimerSpeedButton::kFirstRepeatMs);
        QCOMPARE(TTimerSpeedButton::kFirstRepeatMs, 400);
        QStringList steps;
        // The seven ticks stand for 400, 500, ..., 1000 ms; each one steps once and leaves the
        // timer running. The release adds the eighth step, so the start ends at 1 + 8 = 9.
        for (int ms = 400; ms <= 1000; ms += 100) {
            TTimerSpeedButtonTestAccess::RepeatTick(*up);
            QVERIFY(timer->isActive());
            steps << form->spe1->Text();
        }
        QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(5, 4));
        QVERIFY(!timer->isActive());
        steps << form->spe1->Text();
        QCOMPARE(steps, (QStringList{"2", "3", "4", "5", "6", "7", "8", "9"}));

        // Held away from the button it stops stepping, and resumes back over it.
        QTest::mousePress(up, Qt::LeftButton, {}, QPoint(5, 4));
        // (40, 40) is outside the button, so the two ticks there step nothing. The timer keeps
        // running, though, and a tick back over the button steps the start from 9 to 10.
        QTest::mouseMove(up, QPoint(40, 40));
        TTimerSpeedButtonTestAccess::RepeatTick(*up);
        TTimerSpeedButtonTestAccess::RepeatTick(*up);
        QCOMPARE(form->spe1->Text(), QStringLiteral("9"));
        QTest::mouseMove(up, QPoint(5, 4));
        TTimerSpeedButtonTestAccess::RepeatTick(*up);
        QCOMPARE(form->spe1->Text(), QStringLiteral("10"));
        // A release outside the button adds no final step.
        QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(40, 40));
        QCOMPARE(form->spe1->Text(), QStringLiteral("10"));
    }

    // The same hold on the real clock: a step may come late on a busy
    // machine, but never before its time on the schedule, 400, 500, 600, ...
    // ms after the press, and a hold a little over one second gives exactly
    // eight steps with the one on release. Times are taken from just before
    // the press, so a step on time is never measured early.
    void arrowButtonRepeatOnTheClock_data() {
        // holdMs is how long the button stays pressed, and steps is how many OnChange signals that
        // hold must produce, the release's step included.
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<int>("steps");
        // 350 ms is shorter than the first 400 ms delay, so only the release steps, and the start
        // shows 2.
        QTest::newRow("shorter than the first repeat") << 350 << 1;
        QTest::newRow("a little over one second") << 1050 << 8;
    }
    void arrowButtonRepeatOnTheClock() {
        QFETCH(int, holdMs);
        QFETCH(int, steps);
        TypeText(QString(50, QLatin1Char('x')));
        TTimerSpeedButton* up = Arrow(form->spe1, true);
        QList<qint64> at;
        QElapsedTimer held;
        // Each change is stamped with the milliseconds since held started, just before the press,
        // so a stamp can only overstate when a step happened.
        connect(form->spe1, &TSpinEdit::OnChange, this, [&] { at << held.elapsed(); });
        held.start();
        QTest::mousePress(up, Qt::LeftButton, {}, QPoint(5, 4));
        // qWait may return early or late, so the loop waits out whatever remains until at least
        // holdMs have passed.
        while (held.elapsed() < holdMs)
            QTest::qWait(int(holdMs - held.elapsed()));
        QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(5, 4));
        const qint64 released = held.elapsed();
        QCOMPARE(at.size(), steps);
        QCOMPARE(form->spe1->Text(), QString::number(1 + steps));
        // Every step except the last one, the release's, must come no earlier than its due time,
        // the first delay plus k repeat intervals; with the schedule above, the third step (k = 2)
        // is due at 600 ms.
        for (qsizetype k = 0; k + 1 < at.size(); ++k) {
            const qint64 due = TTimerSpeedButton::kFirstRepeatMs + k * TTimerSpeedButton::kRepeatMs;
            QVERIFY2(at[k] >= due, qPrintable(QStringLiteral("step %1 came %2 ms after the press, before its %3 ms")
                                                  .arg(k + 1).arg(at[k]).arg(due)));
        }
        // The last step belongs to the release, so it falls after holdMs and no later than the
        // moment the release returned.
        QVERIFY(at.last() >= holdMs && at.last() <= released);
    }

    // Holding the start's up arrow while the text is cleared disables the
    // field under the pointer: the button lets go at once, and its repeat
    // does not run on when the field is enabled again.
    void anArrowDisabledWhileHeldLetsGo() {
        TypeText("Hello");
        TTimerSpeedButton* up = Arrow(form->spe1, true);
        QTest::mousePress(up, Qt::LeftButton, {}, QPoint(5, 4));
        // One tick fired by hand steps the start to 2 while the button is held.
        TTimerSpeedButtonTestAccess::RepeatTick(*up);
        QCOMPARE(form->spe1->Text(), QStringLiteral("2"));
        form->edt1->setFocus(Qt::TabFocusReason); // selects the whole text
        // Backspace on the selected text empties the edit box, which disables the start under the
        // held button.
        QTest::keyClick(form->edt1, Qt::Key_Backspace);
        QVERIFY(!form->spe1->isEnabled());
        // Disabling the field releases the button and stops its timer at once, without waiting for
        // the mouse release.
        QVERIFY(!up->IsDown());
        QVERIFY(!TTimerSpeedButtonTestAccess::RepeatTimer(*up)->isActive());
        QTest::keyClicks(form->edt1, "abc");
        QVERIFY(form->spe1->isEnabled());
        // New text enables the start again, showing 1 rather than the 2 it held before.
        QCOMPARE(form->spe1->Text(), QStringLiteral("1"));
        // Neither a stray tick nor the release of the old press may step the start now.
        TTimerSpeedButtonTestAccess::RepeatTick(*up);
        QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(5, 4));
        QCOMPARE(form->spe1->Text(), QStringLiteral("1"));
        // A new press works as ever.
        QTest::mouseClick(up, Qt::LeftButton, {}, QPoint(5, 4));
        QCOMPARE(form->spe1->Text(), QStringLiteral("2"));
    }

    void disabledFieldsTakeNothing() {
        // Keys sent straight to the disabled start are ignored: its text and its model stay at 1,
        // and nothing beeps.
        QTest::keyClicks(form->spe1, "5");
        QTest::keyClick(form->spe1, Qt::Key_Up);
        QCOMPARE(form->spe1->Text(), QStringLiteral("1"));
        QCOMPARE(form->spe1->Model().Text(), "1");
        QCOMPARE(beeps, 0);
    }

    void charactersAreWhatTheUserSees_data() {
        // Each row pastes the text into the edit box and checks its length in characters as the
        // user sees them, along with the start's matching limit. It then types the start and the
        // count and clicks Go to get the expected caption.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("result");

        // An e followed by a combining accent counts as one character, so the text has 2. Start 2
        // with count 1 takes the a, and start 1 takes the accented e whole.
        const QString accented = QStringLiteral("e\u0301a");
        QTest::newRow("combining accent, start 2") << accented << 2 << "2"
                                                   << "1"
                                                   << "a";
        QTest::newRow("combining accent, start 1") << accented << 2 << "1"
                                                   << "1" << QStringLiteral("e\u0301");
        // Two regional indicators form a single flag and are counted once.
        const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7x");
        QTest::newRow("flag, start 2") << flag << 2 << "2"
                                       << "1"
                                       << "x";
        QTest::newRow("flag, start 1") << flag << 2 << "1"
                                       << "1" << QStringLiteral("\U0001F1EB\U0001F1F7");
        const QString family = QStringLiteral("\U0001F469\u200D\U0001F467b");
        QTest::newRow("ZWJ sequence") << family << 2 << "1"
                                      << "1" << QStringLiteral("\U0001F469\u200D\U0001F467");
        // Five code units and five characters; start 4 with count 9 runs past the end and yields
        // only the last two.
        QTest::newRow("Latin-1 is one unit each") << QStringLiteral("caf\u00e9s") << 5 << "4"
                                                  << "9" << QStringLiteral("\u00e9s");
        // Each of the three CJK ideographs counts as one character.
        QTest::newRow("CJK") << QStringLiteral("\u65e5\u672c\u8a9e") << 3 << "2"
                             << "2" << QStringLiteral("\u672c\u8a9e");
        // An emoji, a flag or a keycap next to an Indic or Thai word and a
        // space is one character, and so is each conjunct of the word.
        const QString wave = QStringLiteral("\U0001F44B\U0001F3FD");
        QTest::newRow("Devanagari, emoji with skin tone")
            << QStringLiteral("\u0928\u092e\u0938\u094d\u0924\u0947 ") + wave << 5 << "4"
            << "2" << QStringLiteral(" ") + wave;
        QTest::newRow("Devanagari conjunct") << QStringLiteral("\u0928\u092e\u0938\u094d\u0924\u0947 ") + wave << 5
                                             << "3"
                                             << "1" << QStringLiteral("\u0938\u094d\u0924\u0947");
        QTest::newRow("Thai, emoji with skin tone") << QStringLiteral("\u0e19\u0e49\u0e33 ") + wave << 3 << "3"
                                                    << "1" << wave;
        QTest::newRow("Devanagari, ZWJ family")
            << QStringLiteral("\u0915 \U0001F469\u200D\U0001F467") << 3 << "3"
            << "1" << QStringLiteral("\U0001F469\u200D\U0001F467");
        QTest::newRow("Devanagari, flag") << QStringLiteral("\u0915 \U0001F1EE\U0001F1F3") << 3 << "3"
                                          << "1" << QStringLiteral("\U0001F1EE\U0001F1F3");
        QTest::newRow("Devanagari, keycap") << QStringLiteral("\u0915 1\uFE0F\u20E3") << 3 << "3"
                                            << "1" << QStringLiteral("1\uFE0F\u20E3");
        QTest::newRow("emoji before Devanagari") << wave + QStringLiteral(" \u0915") << 3 << "1"
                                                 << "1" << wave;
        QTest::newRow("Myanmar consonant and medial") << QStringLiteral("\u1000\u103B \U0001F1EE\U0001F1F3") << 3
                                                      << "1"
                                                      << "1" << QStringLiteral("\u1000\u103B");
        QTest::newRow("Khmer consonant, coeng, consonant")
            << QStringLiteral("\u1780\u17D2\u179F ") + wave << 3 << "1"
            << "1" << QStringLiteral("\u1780\u17D2\u179F");
        QTest::newRow("Tamil kssa") << QStringLiteral("\u0B95\u0BCD\u0BB7 1\uFE0F\u20E3") << 3 << "1"
                                    << "1" << QStringLiteral("\u0B95\u0BCD\u0BB7");
        QTest::newRow("Sinhala with ZWJ") << QStringLiteral("\u0DC1\u0DCA\u200D\u0DBB\u0DD3 ") + wave << 3 << "1"
                                          << "1" << QStringLiteral("\u0DC1\u0DCA\u200D\u0DBB\u0DD3");
        QTest::newRow("Kawi letter and sign") << QStringLiteral("\U00011F12\U00011F34 \U00011F12\U00011F41") << 3
                                              << "3"
                                              << "1" << QStringLiteral("\U00011F12\U00011F41");
    }
    void charactersAreWhatTheUserSees() {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QString, start);
        QFETCH(QString, count);
        QFETCH(QString, result);
        form->edt1->setFocus(Qt::TabFocusReason);
        // The text is pasted rather than typed, so it arrives as one edit holding exactly these
        // code points.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(form->edt1, Qt::Key_V, Qt::ControlModifier);
        // Length counts characters as the user sees them, and the start's upper limit must equal
        // it.
        QCOMPARE(form->edt1->Length(), length);
        QCOMPARE(form->spe1->MaxValue(), length);
        form->spe1->setFocus(Qt::TabFocusReason);
        // Both fields were entered with Tab, so the typed values replace the 1 each one showed.
        QTest::keyClicks(form->spe1, start);
        form->spe2->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(form->spe2, count);
        QTest::mouseClick(form->btnGo, Qt::LeftButton);
        QCOMPARE(form->pnlres->Caption(), result);
    }

    // Typing next to an emoji that follows a Thai or Devanagari word keeps
    // it whole: the cursor stops only around it, and a Backspace or Delete
    // there leaves no half of it behind.
    void editingNextToAnEmoji_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("keys"); // Qt::Key values after End
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");

        const QString wave = QStringLiteral("\U0001F44B\U0001F3FD");
        const QString thai = QStringLiteral("\u0e19\u0e49\u0e33 ");
        // Left from the end moves over the whole emoji, so the x lands in front of it and not
        // between its two code points.
        QTest::newRow("Thai, End, Left, x") << thai + wave << QList<int>{Qt::Key_Left} << "x" << thai + "x" + wave;
        // Two presses of Left pass the emoji and then the space, so the x goes directly after the
        // Devanagari word.
        QTest::newRow("Devanagari, End, Left, Left, x")
            << QStringLiteral("\u0928\u092e\u0938\u094d\u0924\u0947 ") + wave << QList<int>{Qt::Key_Left, Qt::Key_Left}
            << "x" << QStringLiteral("\u0928\u092e\u0938\u094d\u0924\u0947x ") + wave;
        // Left and then Delete remove the whole emoji.
        QTest::newRow("Thai, End, Left, Delete") << thai + wave << QList<int>{Qt::Key_Left, Qt::Key_Delete} << ""
                                                 << thai;
        // Backspace from the end removes only the trailing skin tone and leaves the hand emoji
        // whole.
        QTest::newRow("Thai, End, Backspace") << thai + wave << QList<int>{Qt::Key_Backspace} << ""
                                              << thai + QStringLiteral("\U0001F44B");
        QTest::newRow("flag, End, Left, x") << QStringLiteral("\u0915 \U0001F1EE\U0001F1F3") << QList<int>{Qt::Key_Left}
                                            << "x" << QStringLiteral("\u0915 x\U0001F1EE\U0001F1F3");
    }
    void editingNextToAnEmoji() {
        QFETCH(QString, text);
        QFETCH(QList<int>, keys);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        form->edt1->setFocus(Qt::TabFocusReason);
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(form->edt1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->edt1->text(), text);
        // End comes first and then each key of the row in turn, so every row starts from the same
        // cursor position.
        QTest::keyClick(form->edt1, Qt::Key_End);
        for (const int key : keys)
            QTest::keyClick(form->edt1, Qt::Key(key));
        if (!typed.isEmpty())
            QTest::keyClicks(form->edt1, typed);
        QCOMPARE(form->edt1->text(), expected);
        // The edit box's Length must agree with the oracle's cluster count, so the widget and the
        // test count characters the same way.
        QCOMPARE(form->edt1->Length(), int(quendle::tests::ClusterCount(expected)));
        QTest::keyClick(form->edt1, Qt::Key_A, Qt::ControlModifier);
        // Selecting all and copying must put exactly the expected text on the clipboard.
        QTest::keyClick(form->edt1, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    }

    void aPasteIsNeverCut() {
        // A million code units, far beyond the line edit's default maximum length of 32767, must
        // arrive whole.
        const QString big(1'000'000, QLatin1Char('q'));
        form->edt1->setFocus(Qt::TabFocusReason);
        QGuiApplication::clipboard()->setText(big);
        QTest::keyClick(form->edt1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->edt1->text().size(), big.size());
        QCOMPARE(form->spe1->MaxValue(), 1'000'000);
        QTest::keyClicks(form->edt1, "z");
        // Typing one more character raises the limit to 1,000,001, so the limit keeps tracking the
        // text after the paste.
        QCOMPARE(form->spe1->MaxValue(), 1'000'001);
        form->spe2->setFocus(Qt::TabFocusReason);
        // Count 999999 from start 1 takes every character except the last two of the 1,000,001, so
        // the caption is 999,999 long.
        QTest::keyClicks(form->spe2, "999999");
        QTest::mouseClick(form->btnGo, Qt::LeftButton);
        QCOMPARE(form->pnlres->Caption().size(), 999'999);
    }

    void aPasteIntoAFieldIsNeverCut() {
        TypeText("Hello");
        form->spe2->setFocus(Qt::TabFocusReason);
        // Leading zeros beyond the line edit's default limit of 32767 units.
        const QString padded = QString(40'000, QLatin1Char('0')) + QLatin1Char('3');
        QGuiApplication::clipboard()->setText(padded);
        QTest::keyClick(form->spe2, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->spe2->Text().size(), padded.size());
        // Forty thousand leading zeros still read as the value 3.
        QCOMPARE(form->spe2->Value(), 3);
    }

    // The border is sizeable both ways. A window smaller than its controls
    // clips them, as any window does; they stay where they are.
    void resizingLeavesTheControlsInPlace_data() {
        // Each row resizes the window and expects all six controls to keep the geometry they had
        // before.
        QTest::addColumn<QSize>("size");
        QTest::newRow("larger") << QSize(400, 300);
        QTest::newRow("smaller than the controls") << QSize(50, 20);
        QTest::newRow("narrower only") << QSize(120, 96);
        QTest::newRow("lower only") << QSize(198, 40);
    }
    void resizingLeavesTheControlsInPlace() {
        QFETCH(QSize, size);
        QList<QRect> before;
        const QList<QWidget*> controls{form->spe2, form->btnExit, form->edt1, form->pnlres, form->spe1, form->btnGo};
        for (QWidget* c : controls)
            before << c->geometry();
        form->resize(size);
        // QTRY_COMPARE keeps checking, in case the new size arrives later than the call to resize.
        QTRY_COMPARE(form->size(), size);
        for (int i = 0; i < controls.size(); ++i)
            QCOMPARE(controls[i]->geometry(), before[i]);
    }

    void panelCopiesItsCaption() {
        TypeText("Hi");
        form->spe2->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(form->spe2, "2");
        // Hi with start 1 and count 2 gives the whole of Hi.
        QTest::mouseClick(form->btnGo, Qt::LeftButton);
        QCOMPARE(form->pnlres->Caption(), QStringLiteral("Hi"));
        TypeText("!"); // one character: the start is disabled again
        // The clipboard is cleared first, so the copied text can only come from the panel.
        QGuiApplication::clipboard()->clear();
        form->btnGo->setFocus(Qt::OtherFocusReason);
        // Left from Go skips the disabled start and lands on the panel.
        QTest::keyClick(form->btnGo, Qt::Key_Left);
        QCOMPARE(Focused(), form->pnlres);
        QTest::keyClick(form->pnlres, Qt::Key_C, Qt::ControlModifier);
        // The panel keeps Hi after the text has changed, and Ctrl+C copies that caption.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Hi"));
    }

    void panelContextMenuOffersCopy() {
        TypeText("Hi");
        form->spe2->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(form->spe2, "2");
        QTest::mouseClick(form->btnGo, Qt::LeftButton);
        QGuiApplication::clipboard()->clear();
        QStringList offered;
        // The menu runs its own loop; pick "Copy" from inside it.
        QTimer::singleShot(0, this, [&] {
            // A zero-delay timer fires inside the menu's own loop, which the sendEvent below
            // starts; a failing QVERIFY here returns only from the lambda.
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* action : menu->actions()) {
                offered << action->text();
                // Ampersands mark mnemonics in an action's text, so they are removed before the
                // comparison with Copy; a disabled Copy is not triggered.
                if (action->text().remove(QLatin1Char('&')) == QLatin1String("Copy") && action->isEnabled())
                    action->trigger();
            }
            menu->close();
        });
        const QPoint at(5, 5);
        // The request is built by hand at (5, 5) in panel coordinates, with the matching global
        // point, and sent straight to the panel.
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, form->pnlres->mapToGlobal(at));
        QApplication::sendEvent(form->pnlres, &request);
        // Copy must be the only action offered, and triggering it must put the caption on the
        // clipboard.
        QCOMPARE(offered, QStringList{"&Copy"});
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Hi"));
    }
};

// QTEST_MAIN creates the QApplication that widgets, the clipboard and focus need, then runs the
// private slots in the order they are declared.
QTEST_MAIN(tst_Window)
#include "tst_window.moc"
