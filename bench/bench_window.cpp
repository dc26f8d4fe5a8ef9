// In-process figures: the program's own work on one keystroke and on "Go",
// each measured side by side with what stock Qt spends on the same text in
// the same run. Every benchmark reports medians of its iterations as the
// counters own_s and stock_s, and their ratio.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <vector>

#include "Unit1.h"
#include "stock_form.h"
#include "texts.h"

namespace {

using quendle::bench::StockForm;

struct Forms {
    TForm1* program = nullptr;
    StockForm* stock = nullptr;
};

// Both forms live in one process. The program's window makes its font the
// application's, so the stock widgets show the same font: the stock line
// edit and label shape the same glyphs as the program's controls.
Forms& TheForms() {
    static Forms forms = [] {
        Forms f;
        f.program = new TForm1();
        Form1 = f.program;
        f.stock = new StockForm();
        f.program->show();
        f.stock->show();
        (void)QTest::qWaitForWindowExposed(f.program);
        (void)QTest::qWaitForWindowExposed(f.stock);
        return f;
    }();
    return forms;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

void Report(benchmark::State& state, const std::vector<double>& own, const std::vector<double>& stock) {
    const double o = Median(own), s = Median(stock);
    state.counters["own_s"] = o;
    state.counters["stock_s"] = s;
    state.counters["ratio"] = s > 0 ? o / s : 0;
}

// Times the program's own part of a text change in the edit box: from the
// moment the line edit has applied the change and announces it (textEdited
// comes just before textChanged) until every handler of textChanged,
// the program's own first among them, has returned.
class OwnWork : public QObject {
public:
    explicit OwnWork(QLineEdit* edit) {
        connect(edit, &QLineEdit::textEdited, this, [this] { timer_.start(); });
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (timer_.isValid())
                seconds_ = double(timer_.nsecsElapsed()) * 1e-9;
            timer_.invalidate();
        });
    }
    void Reset() { seconds_ = -1; }
    double Seconds() const { return seconds_; }

private:
    QElapsedTimer timer_;
    double seconds_ = -1;
};

void Press(QWidget* w, const QString& text, Qt::Key key = Qt::Key_unknown) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

double SecondsOf(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) * 1e-9;
}

enum class Kind { Ascii, Mixed };

QString TextOf(Kind kind, int characters) {
    return kind == Kind::Ascii ? quendle::bench::AsciiText(characters) : quendle::bench::MixedText(characters);
}

// One typed character in the middle of the text, then Backspace (not timed)
// to put the text back, in the program's edit box and in the stock one.
void Keystroke(benchmark::State& state, Kind kind) {
    Forms& forms = TheForms();
    const QString text = TextOf(kind, int(state.range(0)));
    const QString typed = kind == Kind::Ascii ? QStringLiteral("x") : QStringLiteral("\u0436");
    QLineEdit* edits[] = {forms.program->edt1, forms.stock->edit};
    for (QLineEdit* edit : edits) {
        edit->setText(text);
        edit->setCursorPosition(int(quendle::bench::MiddleOf(text)));
    }
    QApplication::processEvents();
    OwnWork probe(forms.program->edt1);
    std::vector<double> own, stock, whole;
    auto program_key = [&] {
        probe.Reset();
        whole.push_back(SecondsOf([&] { Press(forms.program->edt1, typed); }));
        own.push_back(probe.Seconds());
    };
    auto stock_key = [&] { stock.push_back(SecondsOf([&] { Press(forms.stock->edit, typed); })); };
    for (auto _ : state) {
        // Each goes first every other time, so that neither always finds the
        // caches as the other left them.
        if (own.size() % 2 == 0) {
            program_key();
            stock_key();
        } else {
            stock_key();
            program_key();
        }
        state.SetIterationTime(own.back());
        for (QLineEdit* edit : edits)
            Press(edit, QString(), Qt::Key_Backspace);
        if (forms.program->edt1->text().size() != text.size() || std::find(own.begin(), own.end(), -1.0) != own.end()) {
            state.SkipWithError("the keystroke did not reach the program's handlers");
            break;
        }
    }
    Report(state, own, stock);
    state.counters["whole_s"] = Median(whole);
    for (QLineEdit* edit : edits)
        edit->clear();
}

// "Go" giving the whole text, through to the result panel painted, against
// a stock framed label given the same text and painted.
void GoPanel(benchmark::State& state, Kind kind) {
    Forms& forms = TheForms();
    const QString text = TextOf(kind, int(state.range(0)));
    TForm1* form = forms.program;
    form->edt1->setText(text);
    form->spe1->SetValue(1);
    form->spe2->SetValue(form->spe2->MaxValue());
    QApplication::processEvents();
    std::vector<double> own, stock;
    for (auto _ : state) {
        form->pnlres->SetCaption(QString());
        form->pnlres->repaint();
        own.push_back(SecondsOf([&] {
            form->btnGo->click();
            form->pnlres->repaint();
        }));
        state.SetIterationTime(own.back());
        QLabel* label = forms.stock->result;
        label->setText(QString());
        label->repaint();
        stock.push_back(SecondsOf([&] {
            label->setText(text);
            label->repaint();
        }));
        if (form->pnlres->Caption().size() != text.size()) {
            state.SkipWithError("Go did not give the whole text");
            break;
        }
    }
    Report(state, own, stock);
    form->pnlres->SetCaption(QString());
    forms.stock->result->clear();
    form->edt1->clear();
}

// Fewer iterations on longer texts: a stock line edit spends a tenth of a
// second and more on one key press at a million characters.
int IterationsFor(int characters) {
    if (characters >= 1'000'000)
        return 9;
    if (characters >= 300'000)
        return 11;
    if (characters >= 100'000)
        return 15;
    if (characters >= 10'000)
        return 41;
    return 101;
}

void AddKeystroke(const char* name, Kind kind) {
    for (int n : {1'000, 3'000, 10'000, 30'000, 100'000, 300'000, 1'000'000})
        benchmark::RegisterBenchmark(name, [kind](benchmark::State& s) { Keystroke(s, kind); })
            ->Arg(n)
            ->Iterations(IterationsFor(n))
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    AddKeystroke("keystroke_ascii", Kind::Ascii);
    AddKeystroke("keystroke_mixed", Kind::Mixed);
    benchmark::RegisterBenchmark("go_panel_ascii", [](benchmark::State& s) { GoPanel(s, Kind::Ascii); })
        ->Arg(1'000'000)
        ->Iterations(7)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("go_panel_mixed", [](benchmark::State& s) { GoPanel(s, Kind::Mixed); })
        ->Arg(1'000'000)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete TheForms().program;
    delete TheForms().stock;
    return 0;
}
