// What assistive technologies are told about the real window's controls, read
// through Qt's accessibility interfaces on the offscreen platform: roles,
// names, states, the spin fields' values and texts, the panel's text. The
// offscreen platform has no accessibility bridge and so sends no events; the
// AT-SPI check reads the same from outside, events included.
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <cmath>
#include <limits>
#include <utility>

#include "common/window.h"
#include "controls/accessibility.h"

using quendle::ui::TSpinEdit;

class tst_Accessibility : public QObject {
    Q_OBJECT

private:
    quendle::tests::MainWindow form;

    QWidget* Control(const QString& name) const { return form.Control(name); }
    static QAccessibleInterface* Of(QObject* object) { return QAccessible::queryAccessibleInterface(object); }
    TSpinEdit* Field(const QString& name) const { return qobject_cast<TSpinEdit*>(Control(name)); }

private Q_SLOTS:
    void initTestCase() { quendle::ui::InstallAccessibility(); }
    void init() {
        QVERIFY(form.Open());
    }
    void cleanup() {
        form.Close();
    }

    void rolesAndNames_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("focusable");
        QTest::newRow("window") << "Form1" << int(QAccessible::Window) << "Quendle" << true << false;
        QTest::newRow("edt1") << "edt1" << int(QAccessible::EditableText) << "Text" << true << true;
        QTest::newRow("spe1") << "spe1" << int(QAccessible::SpinBox) << "Start" << false << true;
        QTest::newRow("spe2") << "spe2" << int(QAccessible::SpinBox) << "Count" << false << true;
        QTest::newRow("pnlres") << "pnlres" << int(QAccessible::EditableText) << "Result" << true << true;
        QTest::newRow("btnGo") << "btnGo" << int(QAccessible::Button) << "Go" << true << true;
        QTest::newRow("btnExit") << "btnExit" << int(QAccessible::Button) << "Exit" << true << true;
    }
    void rolesAndNames() {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        QFETCH(bool, focusable);
        QAccessibleInterface* iface = Of(Control(control));
        QVERIFY(iface && iface->isValid());
        QCOMPARE(int(iface->role()), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(!iface->state().disabled, enabled);
        QCOMPARE(bool(iface->state().focusable), focusable);
        // Every control is reachable from the window, and only the six are.
        QAccessibleInterface* window = Of(form);
        if (iface != window) {
            QCOMPARE(iface->parent(), window);
            QVERIFY(window->indexOfChild(iface) >= 0);
        } else {
            QCOMPARE(window->childCount(), 6);
        }
    }

    // A button's name is its caption as it reads, as a stock button's is: the
    // shortcut's marker goes, and an escaped "&&" is one "&".
    void buttonNamesDropTheShortcutMarker_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Go" << "Go";
        QTest::newRow("marker") << "E&xit" << "Exit";
        QTest::newRow("escaped") << "Salt && pepper" << "Salt & pepper";
        QTest::newRow("escaped and marker") << "&Salt && pepper" << "Salt & pepper";
        QTest::newRow("marker after escaped") << "&&&Go" << "&Go";
        QTest::newRow("second marker stays") << "&Go &now" << "Go &now";
        QTest::newRow("trailing") << "Go&" << "Go&";
    }
    void buttonNamesDropTheShortcutMarker() {
        QFETCH(QString, caption);
        QFETCH(QString, name);
        form->btnGo->SetCaption(caption);
        QCOMPARE(Of(form->btnGo)->text(QAccessible::Name), name);
        QPushButton stock(caption, form);
        QCOMPARE(Of(&stock)->text(QAccessible::Name), name);
    }

    // The value interface reports Value as the rules read it, unbounded, and
    // the limits; the text interface reports the shown text.
    void spinFieldsReportValueLimitsAndText() {
        form->edt1->setText(QStringLiteral("Hello"));
        form->spe1->Model().SetText("9");
        QAccessibleInterface* start = Of(form->spe1);
        QVERIFY(start->valueInterface() && start->textInterface() && start->editableTextInterface());
        QCOMPARE(start->valueInterface()->currentValue().toInt(), 9);
        QCOMPARE(start->valueInterface()->minimumValue().toInt(), 1);
        QCOMPARE(start->valueInterface()->maximumValue().toInt(), 5);
        QCOMPARE(start->valueInterface()->minimumStepSize().toInt(), 1);
        QCOMPARE(start->textInterface()->text(0, start->textInterface()->characterCount()), QStringLiteral("9"));
        QCOMPARE(start->text(QAccessible::Value), QStringLiteral("9"));
        // A text that does not convert reads as the lower limit.
        form->spe1->Model().SetText("12a");
        QCOMPARE(start->valueInterface()->currentValue().toInt(), 1);
        QCOMPARE(start->textInterface()->text(0, 3), QStringLiteral("12a"));
        // The arrow pair is part of the field, not a control of its own.
        QCOMPARE(start->childCount(), 0);
        QVERIFY(start->state().editable);
    }

    // Writing the value through the interface is what the user's own write
    // would do: the write rule, the change notification, and nothing at all
    // on a disabled field.
    void settingTheValue_data() {
        QTest::addColumn<QString>("text"); // the edit box's text, which sets the limits
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("countLimit"); // the count's upper limit afterwards
        QTest::newRow("within the limits") << "Hello" << true << QVariant(3) << "3" << 3;
        QTest::newRow("above: the upper limit") << "Hello" << true << QVariant(9) << "5" << 1;
        QTest::newRow("below: the lower limit") << "Hello" << true << QVariant(-4) << "1" << 5;
        QTest::newRow("a fraction rounds") << "Hello" << true << QVariant(2.6) << "3" << 3;
        QTest::newRow("far beyond 32 bits") << "Hello" << true << QVariant(1e12) << "5" << 1;
        QTest::newRow("not a number") << "Hello" << true << QVariant(std::nan("")) << "1" << 5;
        QTest::newRow("equal limits: no limit") << "H" << true << QVariant(7) << "7" << -5;
        QTest::newRow("disabled: nothing") << "H" << false << QVariant(7) << "1" << 1;
    }
    void settingTheValue() {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QFETCH(QVariant, written);
        QFETCH(QString, shown);
        QFETCH(int, countLimit);
        form->edt1->setText(text);
        form->spe1->SetEnabled(enabled);
        Of(form->spe1)->valueInterface()->setCurrentValue(written);
        QCOMPARE(form->spe1->Text(), shown);
        // The start's handler ran as after any change of its text.
        QCOMPARE(form->spe2->MaxValue(), countLimit);
    }

    // Editing the shown text goes through the line edit as pasting does: the
    // model takes it unfiltered when the field is enabled, and refuses it
    // otherwise.
    void editingTheText_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("shown");
        QTest::newRow("replace") << true << "replace"
                                 << "x7";
        QTest::newRow("insert") << true << "insert"
                                << "142";
        QTest::newRow("delete") << true << "delete"
                                << "2";
        QTest::newRow("disabled: replace") << false << "replace"
                                           << "12";
        QTest::newRow("disabled: insert") << false << "insert"
                                          << "12";
        QTest::newRow("disabled: delete") << false << "delete"
                                          << "12";
    }
    void editingTheText() {
        QFETCH(bool, enabled);
        QFETCH(QString, operation);
        QFETCH(QString, shown);
        form->edt1->setText(QStringLiteral("Hello, world"));
        form->spe1->Model().SetText("12");
        form->spe1->SetEnabled(enabled);
        QAccessibleEditableTextInterface* edit = Of(form->spe1)->editableTextInterface();
        if (operation == QLatin1String("replace"))
            edit->replaceText(0, 2, QStringLiteral("x7"));
        else if (operation == QLatin1String("insert"))
            edit->insertText(1, QStringLiteral("4"));
        else
            edit->deleteText(0, 1);
        QCOMPARE(form->spe1->Text(), shown);
        QCOMPARE(QString::fromStdString(form->spe1->Model().Text()), shown);
    }

    void stepActions() {
        form->edt1->setText(QStringLiteral("Hello"));
        QAccessibleActionInterface* actions = Of(form->spe1)->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
        actions->doAction(QAccessibleActionInterface::increaseAction());
        actions->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(form->spe1->Value(), 3);
        actions->doAction(QAccessibleActionInterface::decreaseAction());
        QCOMPARE(form->spe1->Value(), 2);
        form->spe1->SetEnabled(false);
        actions->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(form->spe1->Value(), 2);
    }

    // The panel's text is its caption; its name stays "Result".
    void panelGivesItsCaptionAsText() {
        QAccessibleInterface* panel = Of(form->pnlres);
        QAccessibleTextInterface* text = panel->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 0);
        form->pnlres->SetCaption(QStringLiteral("ello"));
        QCOMPARE(text->characterCount(), 4);
        QCOMPARE(text->text(0, 4), QStringLiteral("ello"));
        QCOMPARE(text->text(1, 3), QStringLiteral("ll"));
        QCOMPARE(panel->text(QAccessible::Name), QStringLiteral("Result"));
        QVERIFY(panel->state().readOnly);
        // The character rectangles lie inside the panel, left to right, and
        // a point in each finds it again.
        const QRect area(form->pnlres->mapToGlobal(QPoint()), form->pnlres->size());
        int previous_right = area.left();
        for (int i = 0; i < 4; ++i) {
            const QRect r = text->characterRect(i);
            QVERIFY2(area.contains(r.center()), qPrintable(QStringLiteral("character %1").arg(i)));
            QVERIFY(r.left() >= previous_right - 1);
            previous_right = r.right();
            QCOMPARE(text->offsetAtPoint(QPoint(r.left() + 1, r.center().y())), i);
        }
        QVERIFY(text->characterRect(4).isNull());
    }

    // A screen reader asks for the word or the sentence at the caret, after
    // the last letter too, or before the first word. Qt's own search never
    // ends at some of these places; the controls answer all of them.
    void wordsAndSentencesEverywhere_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("found");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        const int word = QAccessible::WordBoundary, sentence = QAccessible::SentenceBoundary;
        for (const char* control : {"edt1", "pnlres"}) {
            const auto row = [control](const char* what, const char* text, int offset, int type, const char* found,
                                       int start, int end) {
                QTest::addRow("%s, %s", control, what) << QString::fromLatin1(control) << QString::fromLatin1(text)
                                                       << offset << type << QString::fromLatin1(found) << start << end;
            };
            row("word at the end", "Hello", 5, word, "", 5, 5);
            row("word in the middle", "Hello", 2, word, "Hello", 0, 5);
            row("word after a space at the end", "Hello ", 6, word, " ", 5, 6);
            row("word before a leading space", " hello", 0, word, " ", 0, 1);
            row("word at the end, by -1", "ab cd", -1, word, "", 5, 5);
            row("sentence at the end", "Hi. Yes", 7, sentence, "", 7, 7);
            row("sentence in the middle", "Hi. Yes", 5, sentence, "Yes", 4, 7);
        }
    }
    void wordsAndSentencesEverywhere() {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(int, type);
        QFETCH(QString, found);
        QFETCH(int, start);
        QFETCH(int, end);
        if (control == QLatin1String("edt1"))
            form->edt1->setText(text);
        else
            form->pnlres->SetCaption(text);
        QAccessibleTextInterface* iface = Of(Control(control))->textInterface();
        QVERIFY(iface);
        int at = -1, to = -1;
        QCOMPARE(iface->textAtOffset(offset, QAccessible::TextBoundaryType(type), &at, &to), found);
        QCOMPARE(at, start);
        QCOMPARE(to, end);
    }

    // A screen reader's offset is whatever it sends: one far outside the
    // text, down to the lowest int, finds nothing and upsets nothing.
    void offsetsFarOutsideTheTextFindNothing_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("type");
        const int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
        for (auto [type, name] : {std::pair{QAccessible::CharBoundary, "character"},
                                  std::pair{QAccessible::WordBoundary, "word"},
                                  std::pair{QAccessible::SentenceBoundary, "sentence"}}) {
            QTest::addRow("%s, lowest int", name) << lowest << int(type);
            QTest::addRow("%s, just below 0", name) << -3 << int(type);
            QTest::addRow("%s, just past the end", name) << 6 << int(type);
            QTest::addRow("%s, highest int", name) << highest << int(type);
        }
    }
    void offsetsFarOutsideTheTextFindNothing() {
        QFETCH(int, offset);
        QFETCH(int, type);
        form->edt1->setText(QStringLiteral("Hello"));
        QAccessibleTextInterface* iface = Of(form->edt1)->textInterface();
        QVERIFY(iface);
        const auto boundary = QAccessible::TextBoundaryType(type);
        int start = 0, end = 0;
        QCOMPARE(iface->textAtOffset(offset, boundary, &start, &end), QString());
        QCOMPARE(iface->textBeforeOffset(offset, boundary, &start, &end), QString());
        QCOMPARE(iface->textAfterOffset(offset, boundary, &start, &end), QString());
    }

    void spinCharacterRectsFindTheirCharacters() {
        form->edt1->setText(QStringLiteral("Hello, world"));
        form->spe1->Model().SetText("12");
        QAccessibleTextInterface* text = Of(form->spe1)->textInterface();
        const QRect field(form->spe1->mapToGlobal(QPoint()), form->spe1->size());
        for (int i = 0; i < 2; ++i) {
            const QRect r = text->characterRect(i);
            QVERIFY(field.contains(r.center()));
            QCOMPARE(text->offsetAtPoint(QPoint(r.left() + 1, r.center().y())), i);
        }
    }

    // Assistive technologies place their magnifier and mouse review by the
    // extents in the screen's own pixels, which a scaled display makes
    // larger than Qt's logical ones; the check runs with a scale factor set.
    void extentsInScreenPixels_data() {
        QTest::addColumn<QString>("control");
        for (const char* name : {"Form1", "edt1", "spe1", "spe2", "pnlres", "btnGo", "btnExit"})
            QTest::newRow(name) << name;
    }
    void extentsInScreenPixels() {
        QFETCH(QString, control);
        form->edt1->setText(QStringLiteral("Hello"));
        form->spe1->Model().SetText("12");
        form->pnlres->SetCaption(QStringLiteral("ello"));
        QWidget* widget = Control(control);
        QCOMPARE(widget->screen()->geometry().topLeft(), QPoint(0, 0));
        const qreal ratio = widget->devicePixelRatioF();
        const QRect device(widget->mapToGlobal(QPoint()) * ratio, widget->size() * ratio);
        QAccessibleInterface* iface = Of(widget);
        QCOMPARE(iface->rect(), device);
        if (widget != form)
            QCOMPARE(Of(form)->childAt(device.center().x(), device.center().y()), iface);
        QAccessibleTextInterface* text = iface->textInterface();
        if (!text)
            return;
        QVERIFY(text->characterCount() > 0);
        const qreal line_height = QFontMetrics(widget->font()).height() * ratio;
        for (int i = 0; i < text->characterCount(); ++i) {
            const QRect r = text->characterRect(i);
            QVERIFY2(device.contains(r.center()), qPrintable(QStringLiteral("character %1").arg(i)));
            QVERIFY(std::abs(r.height() - line_height) <= 1);
            QCOMPARE(text->offsetAtPoint(QPoint(r.left() + int(ratio), r.center().y())), i);
        }
    }

    // The panel is no tab stop but can have the focus, and says so.
    void panelFocus() {
        form->btnGo->setFocus();
        QTest::keyClick(form->btnGo, Qt::Key_Left); // the start field between them is disabled
        QVERIFY(form->pnlres->hasFocus());
        QVERIFY(Of(form->pnlres)->state().focused);
    }
};

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
