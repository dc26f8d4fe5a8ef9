// In-process figures: the program's edit box and "Go", each measured side by
// side with stock Qt on the same text in the same run, each of the two going
// first every other time, so that neither always finds the caches as the
// other left them. Every benchmark reports its medians as counters; the
// report divides them.
//
// The edit boxes are reached only as widgets, through their "text" and
// "cursorPosition" properties and real input events (key presses, Ctrl+V
// with the text on the clipboard), never through the stock line edit's
// class: the same code measures whatever control the program's edit box is.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <vector>

#include "Unit1.h"
#include "stock_form.h"
#include "texts.h"

namespace quendle::bench {

// Times what listens to a text change in the program's edit box: from the
// moment the box has applied the change and announces it (textEdited comes
// just before textChanged) until every handler of textChanged, the rules
// among them, has returned. The box's own editing, and its count of
// characters, come before and are in the key's whole time instead. It
// connects by the signals' names, so any control that sends them will do.
class OwnWork : public QObject {
    Q_OBJECT

public:
    explicit OwnWork(QWidget* edit) {
        connected_ = connect(edit, SIGNAL(textEdited(QString)), this, SLOT(Edited())) &&
                     connect(edit, SIGNAL(textChanged(QString)), this, SLOT(Changed()));
    }
    bool Connected() const { return connected_; }
    void Reset() { seconds_ = -1; }
    // Negative when no change was announced in that order since Reset().
    double Seconds() const { return seconds_; }

private Q_SLOTS:
    void Edited() { timer_.start(); }
    void Changed() {
        if (timer_.isValid())
            seconds_ = double(timer_.nsecsElapsed()) * 1e-9;
        timer_.invalidate();
    }

private:
    QElapsedTimer timer_;
    double seconds_ = -1;
    bool connected_ = false;
};

} // namespace quendle::bench

namespace {

using quendle::bench::OwnWork;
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

double SecondsOf(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) * 1e-9;
}

// The text of an edit box. The copy shares the box's buffer: drop it before
// the box is edited again, or the edit pays for copying the whole text.
QString TextIn(const QWidget* edit) { return edit->property("text").toString(); }
qsizetype UnitsIn(const QWidget* edit) { return TextIn(edit).size(); }

// Gives the box a copy of `text` of its own, so that its first edit does not
// copy a buffer it shares with the benchmark or with the other box.
bool SetText(QWidget* edit, const QString& text) {
    return edit->setProperty("text", QString(text.constData(), text.size()));
}

bool SetCursor(QWidget* edit, qsizetype position) { return edit->setProperty("cursorPosition", int(position)); }

enum class Kind { Ascii, Mixed };

QString TextOf(Kind kind, int characters) {
    return kind == Kind::Ascii ? quendle::bench::AsciiText(characters) : quendle::bench::MixedText(characters);
}

// The figures the goals are set at are taken at this length, and the one on
// a short text at the other.
constexpr int kGoalLength = 1'000'000;
constexpr int kShortLength = 300;

// ---------------------------------------------------------------------------
// One character typed, until painted.

// A series (one box, one kind of text) stops at the first length where its
// median key, until painted, took longer than this, and is measured again
// only at the goals' length, with a single key: a stock line edit spends
// seconds on a key in 30,000 characters of mixed text once a colour emoji
// font is installed, and more than a minute at a million. On ASCII text it
// stays under the cap up to ten million characters.
constexpr double kKeyCapSeconds = 5;
// At each length every box gets as many keys as fit in its half of this much
// time, within these bounds.
constexpr double kLengthBudgetSeconds = 6;
constexpr int kFewestKeys = 3;
constexpr int kMostKeys = 101;

struct Series {
    bool stopped = false;
};
// By kind of text, then program (0) and stock (1).
Series g_series[2][2];

struct Key {
    Qt::Key code;
    QString text;
};

void Type(QWidget* edit, const Key& key) {
    QTest::sendKeyEvent(QTest::Click, edit, key.code, key.text, Qt::NoModifier);
}

// One character typed in the middle of the text, in the program's edit box
// and in the stock one: the time from sending the key until the box has been
// repainted. repaint() paints synchronously whatever the key left to paint
// in the window, the box's own layout and drawing included (a stock line
// edit lays out part of its text only when it paints), and hands the pixels
// to the window's backing store. A Backspace, not timed and not painted on
// its own, puts the text back after each key but the last; the next key's
// paint draws the text as both left it.
//
// From the same keys: the handlers of the program's change on each
// (OwnWork), and the key handled without the paint, in both boxes.
//
// A key in a short text (`in_series` false) is measured on its own, whatever
// the series of its kind of text did.
void EditKey(benchmark::State& state, Kind kind, bool in_series = true) {
    Forms& forms = TheForms();
    const int length = int(state.range(0));
    QWidget* boxes[2] = {forms.program->edt1, forms.stock->edit};
    Series alone[2];
    Series* series = in_series ? g_series[int(kind)] : alone;
    bool measured[2];
    for (int i = 0; i < 2; ++i)
        measured[i] = length == kGoalLength || !series[i].stopped;
    if (!measured[0] && !measured[1]) {
        for (auto _ : state)
            state.SetIterationTime(0);
        state.counters["skipped"] = 1;
        return;
    }

    qsizetype units = 0;
    {
        const QString text = TextOf(kind, length);
        const qsizetype middle = quendle::bench::MiddleOf(text);
        units = text.size();
        for (int i = 0; i < 2; ++i)
            if (measured[i] && (!SetText(boxes[i], text) || !SetCursor(boxes[i], middle))) {
                state.SkipWithError("an edit box has no \"text\" or \"cursorPosition\" property");
                return;
            }
    }
    const Key key = kind == Kind::Ascii ? Key{Qt::Key_X, QStringLiteral("x")}
                                        : Key{Qt::Key(0x0416), QStringLiteral("\u0436")};
    OwnWork probe(boxes[0]);
    if (!probe.Connected()) {
        state.SkipWithError("the program's edit box has no textEdited or textChanged signal");
        return;
    }
    std::vector<double> painted[2], handled[2], own;
    const char* error = nullptr;
    // A series past its cap gets one key, left in.
    int most[2];
    for (int i = 0; i < 2; ++i)
        most[i] = series[i].stopped ? 1 : kMostKeys;
    for (auto _ : state) {
        // Per box: the keys typed, the time spent on them and the Backspaces,
        // and what its latest key and Backspace took.
        int keys[2] = {0, 0};
        double spent[2] = {0, 0}, latest[2] = {0, 0};
        bool done[2] = {!measured[0], !measured[1]};
        for (int round = 0; !error && !(done[0] && done[1]); ++round) {
            for (int turn = 0; turn < 2 && !error; ++turn) {
                const int i = round % 2 == 0 ? turn : 1 - turn;
                if (done[i])
                    continue;
                // A key that will be the box's last stays in: putting the
                // text back costs a slow line edit as much as the key did.
                const bool last = keys[i] + 1 >= most[i] ||
                                  (keys[i] + 1 >= kFewestKeys && spent[i] + latest[i] >= kLengthBudgetSeconds / 2);
                QWidget* box = boxes[i];
                probe.Reset();
                QElapsedTimer timer;
                timer.start();
                Type(box, key);
                handled[i].push_back(double(timer.nsecsElapsed()) * 1e-9);
                box->repaint();
                painted[i].push_back(double(timer.nsecsElapsed()) * 1e-9);
                if (i == 0)
                    own.push_back(probe.Seconds());
                if (UnitsIn(box) != units + key.text.size())
                    error = i == 0 ? "the key did not reach the program's edit box"
                                   : "the key did not reach the stock line edit";
                else if (i == 0 && own.back() < 0)
                    error = "the program's edit box did not announce textEdited before textChanged";
                else if (!last) {
                    QTest::keyClick(box, Qt::Key_Backspace);
                    if (UnitsIn(box) != units)
                        error = i == 0 ? "the Backspace did not reach the program's edit box"
                                       : "the Backspace did not reach the stock line edit";
                }
                latest[i] = double(timer.nsecsElapsed()) * 1e-9;
                spent[i] += latest[i];
                ++keys[i];
                done[i] = last;
            }
        }
        state.SetIterationTime(measured[0] ? Median(painted[0]) : Median(painted[1]));
    }
    for (int i = 0; i < 2; ++i)
        if (measured[i])
            (void)SetText(boxes[i], QString());
    if (error) {
        state.SkipWithError(error);
        return;
    }
    const char* names[2] = {"program", "stock"};
    for (int i = 0; i < 2; ++i) {
        if (!measured[i])
            continue;
        const double median = Median(painted[i]);
        state.counters[std::string(names[i]) + "_s"] = median;
        state.counters[std::string(names[i]) + "_key_s"] = Median(handled[i]);
        state.counters[std::string(names[i]) + "_keys"] = double(painted[i].size());
        if (median > kKeyCapSeconds)
            series[i].stopped = true;
    }
    if (measured[0])
        state.counters["own_s"] = Median(own);
    state.counters["cap_s"] = kKeyCapSeconds;
}

// ---------------------------------------------------------------------------
// A paste, until painted.

// A megabyte of text pasted, as a user pastes a whole file.
constexpr int kPastedLength = 1'000'000;

// Ctrl+V of a 1,000,000-character text into the middle of a long one, until
// the box is repainted, in the program's edit box and in the stock one.
// Setting the text again, not timed, puts it back after each paste.
void EditPaste(benchmark::State& state) {
    Forms& forms = TheForms();
    QWidget* boxes[2] = {forms.program->edt1, forms.stock->edit};
    const QString text = quendle::bench::AsciiText(int(state.range(0)));
    const qsizetype middle = quendle::bench::MiddleOf(text);
    const QString pasted = quendle::bench::AsciiText(kPastedLength);
    QGuiApplication::clipboard()->setText(pasted);
    auto put_back = [&](QWidget* box) { return SetText(box, text) && SetCursor(box, middle); };
    for (QWidget* box : boxes)
        if (!put_back(box)) {
            state.SkipWithError("an edit box has no \"text\" or \"cursorPosition\" property");
            return;
        }
    std::vector<double> painted[2];
    for (auto _ : state) {
        const bool program_first = painted[0].size() % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            const int i = program_first ? turn : 1 - turn;
            QWidget* box = boxes[i];
            painted[i].push_back(SecondsOf([&] {
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                box->repaint();
            }));
            if (UnitsIn(box) != text.size() + pasted.size()) {
                state.SkipWithError(i == 0 ? "the paste did not reach the program's edit box"
                                           : "the paste did not reach the stock line edit");
                break;
            }
            (void)put_back(box);
        }
        state.SetIterationTime(painted[0].back());
    }
    for (QWidget* box : boxes)
        (void)SetText(box, QString());
    state.counters["program_s"] = Median(painted[0]);
    state.counters["stock_s"] = Median(painted[1]);
    state.counters["pasted"] = kPastedLength;
}

// ---------------------------------------------------------------------------
// "Go", until the result is painted.

// "Go" giving the whole text, through to the result panel painted, against
// a stock framed label given the same text and painted. The edit box is
// never painted meanwhile: it is not what "Go" costs, and a stock line edit
// spends most of a minute painting a million characters of mixed text.
void GoPanel(benchmark::State& state, Kind kind) {
    Forms& forms = TheForms();
    const QString text = TextOf(kind, int(state.range(0)));
    TForm1* form = forms.program;
    form->edt1->setUpdatesEnabled(false);
    (void)SetText(form->edt1, text);
    form->spe1->SetValue(1);
    form->spe2->SetValue(form->spe2->MaxValue());
    QApplication::processEvents();
    std::vector<double> own, stock;
    for (auto _ : state) {
        form->pnlres->SetCaption(QString());
        form->pnlres->repaint();
        QLabel* label = forms.stock->result;
        label->setText(QString());
        label->repaint();
        auto program_go = [&] {
            own.push_back(SecondsOf([&] {
                form->btnGo->click();
                form->pnlres->repaint();
            }));
        };
        auto stock_go = [&] {
            stock.push_back(SecondsOf([&] {
                label->setText(text);
                label->repaint();
            }));
        };
        if (own.size() % 2 == 0) {
            program_go();
            stock_go();
        } else {
            stock_go();
            program_go();
        }
        state.SetIterationTime(own.back());
        if (form->pnlres->Caption().size() != text.size()) {
            state.SkipWithError("Go did not give the whole text");
            break;
        }
    }
    state.counters["own_s"] = Median(own);
    state.counters["stock_s"] = Median(stock);
    state.counters["ratio"] = Median(stock) > 0 ? Median(own) / Median(stock) : 0;
    form->pnlres->SetCaption(QString());
    forms.stock->result->clear();
    (void)SetText(form->edt1, QString());
    form->edt1->setUpdatesEnabled(true);
}

// ---------------------------------------------------------------------------
// One key in each kind of text, until painted, against the program's key in
// ASCII of the same length and, on a short text, against the stock line
// edit's key.

// Keys typed into each kind of text, at most, and the time they may take.
constexpr int kKindKeys = 31;
constexpr double kKindBudgetSeconds = 2;

// One character of the kind typed near the middle of the text (at its end
// when it has no spaces) and a Backspace, each painted, in the program's edit
// box and, with `stock`, in the stock one: the median of the two together
// per box, in the counters program_s and stock_s.
void KindKey(benchmark::State& state, const quendle::bench::KindOfText& kind, bool stock) {
    Forms& forms = TheForms();
    const int length = int(state.range(0));
    QWidget* boxes[2] = {forms.program->edt1, forms.stock->edit};
    const int count = stock ? 2 : 1;
    qsizetype units = 0;
    {
        const QString text = quendle::bench::TextOfKind(kind.name, length);
        const qsizetype middle = quendle::bench::MiddleOf(text);
        units = text.size();
        for (int i = 0; i < count; ++i)
            if (!SetText(boxes[i], text) || !SetCursor(boxes[i], middle)) {
                state.SkipWithError("an edit box has no \"text\" or \"cursorPosition\" property");
                return;
            }
    }
    const QString typed = QString::fromUcs4(&kind.key, 1);
    const Qt::Key code = kind.key < 0x80 ? Qt::Key(typed.toUpper()[0].unicode()) : Qt::Key(kind.key);
    std::vector<double> keys[2];
    const char* error = nullptr;
    for (auto _ : state) {
        double spent[2] = {0, 0};
        for (int round = 0; !error && round < kKindKeys; ++round) {
            bool any = false;
            for (int turn = 0; turn < count && !error; ++turn) {
                const int i = count == 2 && round % 2 == 1 ? 1 - turn : turn;
                if (spent[i] >= kKindBudgetSeconds && keys[i].size() >= std::size_t(kFewestKeys))
                    continue;
                any = true;
                QWidget* box = boxes[i];
                const double took = SecondsOf([&] {
                    QTest::sendKeyEvent(QTest::Click, box, code, typed, Qt::NoModifier);
                    box->repaint();
                    if (UnitsIn(box) != units + typed.size())
                        error = "the key did not reach an edit box";
                    QTest::keyClick(box, Qt::Key_Backspace);
                    box->repaint();
                    if (UnitsIn(box) != units)
                        error = "the Backspace did not put the text back";
                });
                keys[i].push_back(took);
                spent[i] += took;
            }
            if (!any)
                break;
        }
        state.SetIterationTime(Median(keys[0]));
    }
    for (int i = 0; i < count; ++i)
        (void)SetText(boxes[i], QString());
    if (error) {
        state.SkipWithError(error);
        return;
    }
    state.counters["program_s"] = Median(keys[0]);
    state.counters["program_keys"] = double(keys[0].size());
    if (stock) {
        state.counters["stock_s"] = Median(keys[1]);
        state.counters["stock_keys"] = double(keys[1].size());
    }
    state.counters["units"] = double(units);
}

void AddKindKeys() {
    for (int k = 0; k < quendle::bench::kKindsOfTextCount; ++k) {
        const quendle::bench::KindOfText& kind = quendle::bench::kKindsOfText[k];
        const std::string name = std::string("kind_key_") + kind.name;
        for (const int n : {kShortLength, kGoalLength})
            benchmark::RegisterBenchmark(name.c_str(),
                                         [&kind, n](benchmark::State& s) { KindKey(s, kind, n == kShortLength); })
                ->Arg(n)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
    }
}

void AddEditKey(const char* name, Kind kind) {
    for (int n : {1'000, 3'000, 10'000, 30'000, 100'000, 300'000, 1'000'000, 3'000'000, 10'000'000})
        benchmark::RegisterBenchmark(name, [kind](benchmark::State& s) { EditKey(s, kind); })
            ->Arg(n)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Each series runs from the shortest text up: where one stops depends on
    // the lengths before it.
    AddEditKey("edit_key_ascii", Kind::Ascii);
    AddEditKey("edit_key_mixed", Kind::Mixed);
    // A few hundred characters, as a user types into: laid out whole by
    // both boxes.
    benchmark::RegisterBenchmark("edit_key_mixed_short", [](benchmark::State& s) { EditKey(s, Kind::Mixed, false); })
        ->Arg(kShortLength)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    AddKindKeys();
    benchmark::RegisterBenchmark("edit_paste", [](benchmark::State& s) { EditPaste(s); })
        ->Arg(kGoalLength)
        ->Iterations(7)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("go_panel_ascii", [](benchmark::State& s) { GoPanel(s, Kind::Ascii); })
        ->Arg(kGoalLength)
        ->Iterations(7)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // A stock label takes some twenty seconds to lay out and paint a million
    // characters of mixed text with a colour emoji font: three turns each.
    benchmark::RegisterBenchmark("go_panel_mixed", [](benchmark::State& s) { GoPanel(s, Kind::Mixed); })
        ->Arg(kGoalLength)
        ->Iterations(3)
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

#include "bench_window.moc"
