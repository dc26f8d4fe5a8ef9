// Under a German locale the context menus of the edit box, the spin fields
// and the result panel speak German, in Qt's own words; the program's stored
// captions stay as they are.
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include "common/window.h"
#include "controls/translations.h"

class tst_Translations : public QObject {
    Q_OBJECT

private:
    quendle::tests::MainWindow form;

    // The words of the context menu `control` opens, without the marks of
    // their access keys and shortcuts.
    QStringList MenuOf(QWidget* control) {
        QStringList words;
        // The panel's menu runs its own loop: read it from inside.
        QTimer::singleShot(0, this, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    if (!action->isSeparator())
                        words << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
                menu->close();
            }
        });
        const QPoint at(5, 5);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
        QApplication::sendEvent(control, &request);
        QTest::qWait(0);
        return words;
    }

private Q_SLOTS:
    void initTestCase() {
        QCOMPARE(QLocale::system().language(), QLocale::German);
        quendle::ui::InstallTranslations(QLocale::system());
    }
    void init() {
        QVERIFY(form.Open());
        // Enabled fields, which take a context menu.
        form->edt1->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(form->edt1, "Hallo");
    }
    void cleanup() {
        form.Close();
    }

    void lineEditMenus_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("edit box") << "edt1";
        QTest::newRow("start field") << "spe1";
        QTest::newRow("count field") << "spe2";
    }
    void lineEditMenus() {
        QFETCH(QString, control);
        QWidget* w = form.Control(control);
        QVERIFY(w);
        QCOMPARE(MenuOf(w), (QStringList{QStringLiteral("Rückgängig"), QStringLiteral("Wiederherstellen"),
                                         QStringLiteral("Ausschneiden"), QStringLiteral("Kopieren"),
                                         QStringLiteral("Einfügen"), QStringLiteral("Löschen"),
                                         QStringLiteral("Alles auswählen")}));
    }

    // The panel's one word is the line edits' own, so the two never differ.
    void panelMenu() {
        QCOMPARE(MenuOf(form->pnlres), QStringList{QStringLiteral("Kopieren")});
    }

    void ourCaptionsStay() {
        QCOMPARE(form->windowTitle(), QStringLiteral("Quendle"));
        QCOMPARE(form->btnGo->text(), QStringLiteral("Go"));
        QCOMPARE(form->btnExit->text(), QStringLiteral("Exit"));
    }
};

QTEST_MAIN(tst_Translations)
#include "tst_translations.moc"
