// A key typed into the middle of a million code units of Thai, with spaces
// between some of its words and with none, against a key in as much ASCII
// text, in the program's edit box, each until painted: the laid-out
// stretch's edges in Thai must be found at a cost that does not grow with
// the text. Prints the medians and, as its last lines, one
// "ratio NAME VALUE" line per kind of Thai (its key over the ASCII key).
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editor/widget/line_editor.h"
#include "texts.h"

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The median key, typed and painted, with a Backspace after each to put the
// text back (not timed).
double KeySeconds(quendle::ui::LineEditor* box, const QString& text, int keys) {
    box->setText(text);
    const qsizetype space = text.indexOf(u' ', text.size() / 2);
    box->setCursorPosition(int(space < 0 ? text.size() / 2 : space));
    box->repaint();
    std::vector<double> times;
    for (int i = 0; i < keys; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_X, QStringLiteral("x"), Qt::NoModifier);
        box->repaint();
        times.push_back(double(timer.nsecsElapsed()) * 1e-9);
        if (box->text().size() != text.size() + 1) {
            std::fprintf(stderr, "the key did not reach the box: %lld code units, %lld set\n",
                         static_cast<long long>(box->text().size()), static_cast<long long>(text.size()));
            std::exit(1);
        }
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Backspace, QString(), Qt::NoModifier);
        box->repaint();
    }
    return Median(times);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    constexpr int kUnits = 1'000'000;
    constexpr int kKeys = 41;
    quendle::ui::LineEditor box;
    box.resize(400, 30);
    box.show();
    box.setFocus();
    const double ascii = KeySeconds(&box, quendle::bench::AsciiText(kUnits), kKeys);
    const double spaces = KeySeconds(&box, quendle::bench::ThaiText(kUnits, true), kKeys);
    const double none = KeySeconds(&box, quendle::bench::ThaiText(kUnits, false), kKeys);
    std::printf("key in %d code units, median until painted: ascii %.3f ms, thai with spaces %.3f ms, thai without "
                "spaces %.3f ms\n",
                kUnits, ascii * 1e3, spaces * 1e3, none * 1e3);
    std::printf("ratio stretch_key_thai_spaces %.2f\nratio stretch_key_thai_no_spaces %.2f\n", spaces / ascii,
                none / ascii);
    return 0;
}
