// How much resident memory a paste of a long text into the edit box adds, in
// a fresh process of its own: `quendle-paste-rss program|stock [ascii|mixed]`
// prints the growth in kB. The clipboard is filled before the first reading,
// so only what the paste itself costs is counted.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <cstring>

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

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "program") != 0 && std::strcmp(argv[1], "stock") != 0)) {
        std::fprintf(stderr, "usage: %s program|stock [ascii|mixed]\n", argv[0]);
        return 2;
    }
    const bool program = std::strcmp(argv[1], "program") == 0;
    const bool mixed = argc > 2 && std::strcmp(argv[2], "mixed") == 0;
    int qt_argc = 1;
    QApplication application(qt_argc, argv);

    QWidget* window;
    QLineEdit* edit;
    if (program) {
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
    if (edit->text().size() < 1'000'000) {
        std::fprintf(stderr, "the paste did not arrive\n");
        return 1;
    }
    std::printf("%ld\n", after - before);
    delete window;
    return 0;
}
