// How much resident memory a paste of a long text into the edit box adds, in
// a fresh process of its own:
//
//   quendle-paste-rss [--edit-box] program|stock [ascii|mixed]
//
// prints the growth in kB. Plain, the edit box is the one in the program's
// window or in the stock form; with --edit-box it is a window of its own, the
// same control as the program's edit box or a stock line edit, so that only
// what the control itself keeps is counted. The clipboard is filled before
// the first reading, so only what the paste itself costs is counted. The box
// is reached as a widget, through its "text" property and a real Ctrl+V.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QVariant>

#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

#include "Unit1.h"
#include "stock_form.h"
#include "texts.h"

namespace {

long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void Settle(QWidget* window) {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        window->repaint();
    }
}

} // namespace

// The class of the program's edit box, whatever it is.
using ProgramEditBox = std::remove_pointer_t<decltype(TForm1::edt1)>;

int main(int argc, char** argv) {
    int arg = 1;
    const bool edit_box = argc > arg && std::strcmp(argv[arg], "--edit-box") == 0;
    if (edit_box)
        ++arg;
    if (argc <= arg || (std::strcmp(argv[arg], "program") != 0 && std::strcmp(argv[arg], "stock") != 0)) {
        std::fprintf(stderr, "usage: %s [--edit-box] program|stock [ascii|mixed]\n", argv[0]);
        return 2;
    }
    const bool program = std::strcmp(argv[arg], "program") == 0;
    const bool mixed = argc > arg + 1 && std::strcmp(argv[arg + 1], "mixed") == 0;
    int qt_argc = 1;
    QApplication application(qt_argc, argv);

    QWidget* window;
    QWidget* edit;
    if (edit_box) {
        if (program) {
            edit = new ProgramEditBox();
        } else {
            // As the stock form has it: a line edit stops at 32767 characters
            // unless told otherwise.
            auto* stock = new QLineEdit();
            stock->setMaxLength(std::numeric_limits<int>::max());
            edit = stock;
        }
        edit->resize(81, 21);
        window = edit;
    } else if (program) {
        Form1 = new TForm1();
        window = Form1;
        edit = Form1->edt1;
    } else {
        auto* stock = new quendle::bench::StockForm();
        window = stock;
        edit = stock->edit;
    }
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    QGuiApplication::clipboard()->setText(mixed ? quendle::bench::MixedText(1'000'000)
                                                : quendle::bench::AsciiText(1'000'000));
    edit->setFocus();
    Settle(window);
    const long before = ResidentKb();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    Settle(window);
    const long after = ResidentKb();
    if (edit->property("text").toString().size() < 1'000'000) {
        std::fprintf(stderr, "the paste did not arrive\n");
        return 1;
    }
    std::printf("%ld\n", after - before);
    delete window;
    return 0;
}
