// A long, seeded, random session on the real window: key presses (typed,
// filtered and control keys, editing and navigation keys, shortcuts), clicks,
// arrow-button presses, holds and releases, input-method commits and pastes of
// hostile text. After every event the window's visible state is compared with
// the reference model, which is fed what the event meant for the rules: the
// edit box's text changed, a field's text was edited, a field was stepped or
// left, "Go" was pressed. Which of those happened is read off the widgets only
// where the harness cannot know it in advance (the new text after an edit, a
// move of the focus); every expected limit, value, flag and caption comes from
// the model, and the model measures text with the tests' ICU oracle.
//
// Usage: tst_soak [--events N] [--seed S] [--memory-every N] [--measure-from N]
//        (or SOAK_EVENTS, SOAK_SEED)
// Resident memory is reported after the first N events (10,000 in a run of
// 20,000 or more, else 1,000) and at the end; the run fails when the
// program's own part of it (what no file backs) ends more than 5% above the
// first figure. A run of 10,000 events or more first fills what only ever
// grows to a bound, so that the first figure already holds it: Qt's font
// caches, and the edit box's undo history. Under the address sanitizer the
// figures are reported but not judged.
#include <QApplication>
#include <QClipboard>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLocale>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "Unit1.h"
#include "common/graphemes_oracle.h"
#include "controls/beep_p.h"
#include "controls/spin_edit_p.h"
#include "editor/widget/line_editor_p.h"
#include "reference_model.h"

using quendle::reference::Which;
using quendle::ui::LineEditor;
using quendle::ui::LineEditorTestAccess;
using quendle::ui::TSpinEdit;
using quendle::ui::TTimerSpeedButton;
using quendle::ui::TTimerSpeedButtonTestAccess;

namespace {

// User-perceived characters as the shared oracle gives them: how the
// window measures and cuts its text.
struct Graphemes {
    std::int64_t Length(const QString& text) const { return quendle::tests::ClusterCount(text); }
    QString Cut(const QString& text, std::int64_t offset, std::int64_t count) const {
        const std::vector<qsizetype> at = quendle::tests::ClusterBoundaries(text);
        const auto last = std::int64_t(at.size()) - 1;
        const qsizetype begin = at[std::size_t(std::clamp<std::int64_t>(offset, 0, last))];
        const qsizetype end = at[std::size_t(std::clamp<std::int64_t>(offset + count, 0, last))];
        return text.mid(begin, end - begin);
    }
};

using Model = quendle::reference::Model<QString, Graphemes>;

// Resident memory as the kernel counts it, once the allocator has handed
// back what it keeps free. `shared` is the part backed by files (the
// program's and the libraries' code, and font files mapped for drawing);
// the rest is the memory the program holds.
struct Resident {
    long long all = 0;
    long long shared = 0;
    long long Own() const { return all - shared; }
};

Resident ResidentNow() {
#if !defined(__SANITIZE_ADDRESS__) // the sanitizer's allocator keeps its own quarantine
    malloc_trim(0);
#endif
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0, shared = 0;
    statm >> size >> resident >> shared;
    return {resident * sysconf(_SC_PAGESIZE), shared * sysconf(_SC_PAGESIZE)};
}

double MiB(long long bytes) {
    return double(bytes) / (1024.0 * 1024.0);
}

// A text for a log line: short, with what cannot be read spelt out.
QString Shown(const QString& text, int limit = 60) {
    QString out;
    for (qsizetype i = 0; i < text.size() && out.size() < limit; ++i) {
        const QChar c = text[i];
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    if (out.size() >= limit)
        out += QStringLiteral("...(%1 units)").arg(text.size());
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// What the spin field lets through when typed, listed character by
// character: "+", "-", the digits, the decimal separator of the C locale the
// soak runs in, and the control characters (U+0000 to U+001F and U+007F to
// U+009F) but Enter, U+000D.
bool FieldAccepts(QChar c) {
    static const QString typed = QStringLiteral("+-0123456789.");
    const char16_t u = c.unicode();
    if (typed.contains(c))
        return true;
    return (u <= 0x1f || (u >= 0x7f && u <= 0x9f)) && u != 0x0d;
}

bool FieldAcceptsAll(const QString& text) {
    return std::all_of(text.begin(), text.end(), &FieldAccepts);
}

// Whether a line edit types a key's text: Qt's own rule for key presses that
// match no editing shortcut.
bool LineEditTypes(const QString& text, Qt::KeyboardModifiers modifiers) {
    if (text.isEmpty())
        return false;
    const QChar c = text[0];
    if (c.category() == QChar::Other_Format)
        return true;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    if (c.isPrint() || c.category() == QChar::Other_PrivateUse)
        return true;
    return c.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate();
}

// Swallows the real clock's ticks of an arrow button's repeat, so that the
// harness alone decides when the repeat ticks.
class NoClock : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Timer; }
};

class Soak {
public:
    Soak(quint64 seed, long events, long memory_every, long measure_from)
        : rng_(seed), seed_(seed), events_(events), memory_every_(memory_every), measure_from_(measure_from) {}

    int Run();

private:
    // --- the window -------------------------------------------------------
    QWindow* Window() const { return form_->windowHandle(); }
    TSpinEdit* Field(Which w) const { return w == Which::Start ? form_->spe1 : form_->spe2; }
    std::optional<Which> FieldOf(const QWidget* w) const {
        if (w == form_->spe1)
            return Which::Start;
        if (w == form_->spe2)
            return Which::Count;
        return std::nullopt;
    }
    LineEditor* LineEditOf(QWidget* w) const {
        if (w == form_->edt1 || w == form_->spe1 || w == form_->spe2)
            return static_cast<LineEditor*>(w);
        return nullptr;
    }
    QWidget* Focus() const { return QApplication::focusWidget(); }
    QString NameOf(const QWidget* w) const { return w ? w->objectName() : QStringLiteral("(none)"); }
    bool ModelEnabled(QWidget* w) const {
        if (auto which = FieldOf(w))
            return model_.field(*which).enabled;
        return true;
    }
    TTimerSpeedButton* Arrow(Which w, bool up) const {
        return up ? Field(w)->Button()->UpButton() : Field(w)->Button()->DownButton();
    }
    QPoint InWindow(QWidget* w, QPoint local) const { return w->mapTo(form_, local); }

    // --- input --------------------------------------------------------------
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
        QTest::sendKeyEvent(QTest::Click, Window(), key, text, modifiers);
    }
    void Click(QWidget* w, QPoint local) {
        QTest::lastMouseTimestamp += 1000; // never a double click by accident
        QTest::mouseClick(Window(), Qt::LeftButton, {}, InWindow(w, local));
    }
    QPoint SomewhereIn(QWidget* w, int right_margin = 0) {
        const int width = std::max(2, w->width() - right_margin);
        return {1 + int(rng_.bounded(width - 1)), 1 + int(rng_.bounded(std::max(1, w->height() - 2)))};
    }
    QPoint TextAreaOf(QWidget* w) {
        const int margin = FieldOf(w) ? TSpinEdit::kButtonInset + TSpinEdit::kButtonWidth + 3 : 2;
        return SomewhereIn(w, margin);
    }

    // --- texts --------------------------------------------------------------
    QString RandomPiece();
    QString HostileText();
    QString NumberText();
    // A million characters: one letter, a long number, or hostile pieces
    // repeated; `kind` 0, 1 or 2 chooses, -1 picks at random.
    QString HugeText(int kind = -1);
    QChar TypedChar();

    // --- expectations ---------------------------------------------------
    // The focus after moving from `from` in tab order: Tab skips disabled
    // controls and the panel, the arrow keys only disabled controls.
    QWidget* Neighbour(QWidget* from, bool forward, bool tab_stops_only) const;
    // The text of the focused line edit once `inserted` replaces its
    // selection, or is inserted at the cursor.
    static QString WithInserted(const LineEditor* edit, const QString& inserted) {
        QString t = edit->text();
        if (edit->hasSelectedText())
            return t.replace(edit->selectionStart(), edit->selectionLength(), inserted);
        return t.insert(edit->cursorPosition(), inserted);
    }
    // What a field shows for a text: its value model keeps UTF-8.
    static QString AsFieldShows(const QString& text) { return QString::fromStdString(text.toStdString()); }

    // --- one event -------------------------------------------------------
    void OneEvent();
    void TypeEvent();
    void PasteEvent(const QString& clip, bool shift_insert);
    void EditingKeyEvent();
    void NavigationKeyEvent();
    void ShortcutEvent();
    void InputMethodEvent();
    void MouseEvent();
    void HeldEvent();
    void ReturnToShortText();

    // --- memory ---------------------------------------------------------
    // A long run pastes huge texts early and fills what grows only to a
    // bound before the first figure.
    bool LongRun() const { return events_ >= 10000; }
    void WarmFontCaches();
    void FillHistory(LineEditor* edit);

    void Note(const QString& what) {
        log_.push_back(QStringLiteral("#%1 %2 [focus %3]").arg(index_).arg(what, NameOf(Focus())));
        if (log_.size() > 40)
            log_.pop_front();
        ++kinds_[what.section(QLatin1Char(' '), 0, 0)];
    }
    void Expect(bool ok, const QString& what) {
        if (!ok)
            failures_ << what;
    }
    void ExpectText(LineEditor* edit, const QString& expected) {
        if (edit->text() != expected)
            failures_
                << QStringLiteral("%1 shows %2, expected %3").arg(NameOf(edit), Shown(edit->text()), Shown(expected));
    }
    // The whole visible state against the model.
    void CompareWithModel();

    TForm1* form_ = nullptr;
    Model model_;
    QRandomGenerator rng_;
    quint64 seed_;
    long events_;
    long memory_every_;
    long measure_from_;
    long index_ = 0;
    int beeps_ = 0;
    int expected_beeps_ = 0;
    QStringList failures_;
    std::deque<QString> log_;
    std::map<QString, long> kinds_;
    long huge_pastes_ = 0;
    int warm_up_ = 0; // how many of the early huge pastes are done
    QElapsedTimer last_double_click_;
    long initial_changes_[2] = {0, 0};
    int huge_left_ = -1; // events until a huge text is replaced again
    bool history_filled_ = false;

    // The arrow button held down, if any, and whether the pointer is over it.
    struct Held {
        Which field;
        bool up;
        bool over;
        QPoint at; // in window coordinates
        // The field was disabled under the held button: the button has let
        // go, and neither a tick nor the release steps any more.
        bool broken = false;
    };
    std::optional<Held> held_;
};

QWidget* Soak::Neighbour(QWidget* from, bool forward, bool tab_stops_only) const {
    const std::vector<QWidget*> order{form_->spe2,   form_->btnExit, form_->edt1,
                                      form_->pnlres, form_->spe1,    form_->btnGo};
    const auto at = std::find(order.begin(), order.end(), from);
    if (at == order.end())
        return from;
    const int n = int(order.size());
    const int i = int(at - order.begin());
    for (int step = 1; step < n; ++step) {
        QWidget* candidate = order[(i + (forward ? step : n - step)) % n];
        if (tab_stops_only && candidate == form_->pnlres)
            continue;
        if (ModelEnabled(candidate))
            return candidate;
    }
    return from;
}

QString Soak::RandomPiece() {
    static const QList<QString> pieces{
        QStringLiteral("a"),
        QStringLiteral("Z"),
        QStringLiteral(" "),
        QStringLiteral("7"),
        QStringLiteral("-"),
        QStringLiteral("\u00e9"),
        QStringLiteral("\u00df"),
        QStringLiteral("\u00ff"),
        QStringLiteral("\u20ac"),
        QStringLiteral("\u0301"),
        QStringLiteral("\u0308"),
        QStringLiteral("\u20d7"), // combining marks
        QStringLiteral("\u200d"),
        QStringLiteral("\u200c"),
        QStringLiteral("\u200b"),
        QStringLiteral("\ufeff"),
        QStringLiteral("\u00ad"),
        QStringLiteral("\u200e"),
        QStringLiteral("\u200f"),
        QStringLiteral("\u202a"),
        QStringLiteral("\u202b"),
        QStringLiteral("\u202c"),
        QStringLiteral("\u202d"),
        QStringLiteral("\u202e"),
        QStringLiteral("\u2066"),
        QStringLiteral("\u2067"),
        QStringLiteral("\u2068"),
        QStringLiteral("\u2069"),
        QStringLiteral("\u061c"),
        QStringLiteral("\U0001F600"),
        QStringLiteral("\U0001F469\u200D\U0001F467"),
        QStringLiteral("\U0001F3FB"),
        QStringLiteral("\ufe0f"),
        QStringLiteral("1\ufe0f\u20e3"),
        QStringLiteral("\U0001F1EB"),
        QStringLiteral("\U0001F1F7"),
        QStringLiteral("\U0001F1E9\U0001F1EA"),
        QStringLiteral("\u1100"),
        QStringLiteral("\u1161"),
        QStringLiteral("\u11a8"),
        QStringLiteral("\uac00"),
        QStringLiteral("\u0915\u094d\u0937"),
        QStringLiteral("\u0e01\u0e33"),
        QStringLiteral("\u0627\u0644"),
        QStringLiteral("\r"),
        QStringLiteral("\n"),
        QStringLiteral("\r\n"),
        QStringLiteral("\t"),
        QString(QChar(u'\0')),
        QStringLiteral("\x01"),
        QStringLiteral("\x1b"),
        QStringLiteral("\x7f"),
        QStringLiteral("\u0085"),
        QStringLiteral("\u2028"),
        QStringLiteral("\u2029"),
        QStringLiteral("\ufffd"),
        QStringLiteral("\ufffe"),
        QStringLiteral("\uffff"),
        QStringLiteral("\ue000"),
        QString(QChar(char16_t(0xd83d))),
        QString(QChar(char16_t(0xde00))), // lone surrogates
        QString(QChar(char16_t(0xdbff))),
        QString(QChar(char16_t(0xdc00))),
    };
    const int which = int(rng_.bounded(pieces.size() + 3));
    if (which < pieces.size())
        return pieces[which];
    if (which == pieces.size()) // any code unit at all, surrogates included
        return QString(QChar(char16_t(rng_.bounded(0x10000))));
    if (which == pieces.size() + 1) // any code point
        return QString::fromUcs4(std::array<char32_t, 1>{char32_t(rng_.bounded(0x110000))}.data(), 1);
    return QString(QChar(char16_t(0x20 + rng_.bounded(0x5f))));
}

QString Soak::NumberText() {
    static const QList<QString> numbers{
        QStringLiteral("0"),
        QStringLiteral("1"),
        QStringLiteral("2"),
        QStringLiteral("3"),
        QStringLiteral("12"),
        QStringLiteral("-1"),
        QStringLiteral("-5"),
        QStringLiteral("+4"),
        QStringLiteral("$1F"),
        QStringLiteral("0x10"),
        QStringLiteral("X7"),
        QStringLiteral("2147483647"),
        QStringLiteral("-2147483648"),
        QStringLiteral("2147483648"),
        QStringLiteral("99999999999"),
        QStringLiteral("  7"),
        QStringLiteral("7 "),
        QStringLiteral("-"),
        QStringLiteral(""),
        QStringLiteral("1.5"),
        QStringLiteral("00000000000000000003"),
        QStringLiteral("\u0663"),
        QStringLiteral("\uff17"),
        QStringLiteral("1\u0000"),
    };
    if (rng_.bounded(4) == 0)
        return QString::number(qint64(rng_.bounded(40)) - 10);
    return numbers[rng_.bounded(numbers.size())];
}

QString Soak::HostileText() {
    switch (rng_.bounded(10)) {
    case 0:
    case 1:
        return NumberText();
    case 2: {
        // A long combining sequence on one base.
        QString t = QStringLiteral("e");
        const int marks = 100 + int(rng_.bounded(3000));
        for (int i = 0; i < marks; ++i)
            t += QChar(char16_t(0x0300 + rng_.bounded(0x70)));
        if (rng_.bounded(2))
            t += QStringLiteral("x");
        return t;
    }
    case 3: {
        // Plain short text, the common case.
        QString t;
        const int n = int(rng_.bounded(12));
        for (int i = 0; i < n; ++i)
            t += QChar(char16_t(u'a' + rng_.bounded(26)));
        return t;
    }
    default: {
        QString t;
        const int n = int(rng_.bounded(24));
        for (int i = 0; i < n; ++i)
            t += RandomPiece();
        return t;
    }
    }
}

QString Soak::HugeText(int kind) {
    ++huge_pastes_;
    constexpr qsizetype kHuge = 1'000'000;
    switch (kind < 0 ? int(rng_.bounded(3)) : kind) {
    case 0:
        return QString(kHuge, QLatin1Char('q'));
    case 1:
        return QString(kHuge - 1, QLatin1Char('0')) + QLatin1Char('1');
    default: {
        QString unit;
        while (unit.size() < 200)
            unit += RandomPiece();
        QString t;
        t.reserve(kHuge + unit.size());
        while (t.size() < kHuge)
            t += unit;
        t.truncate(kHuge);
        return t;
    }
    }
}

QChar Soak::TypedChar() {
    static const QString keys = QStringLiteral("0123456789+-.,e xXa$Zq\u00e9\u00df\u20ac\u0301\u0663\uff17\u00a0");
    if (rng_.bounded(3) == 0)
        return QChar(char16_t(u'0' + rng_.bounded(10)));
    return keys[rng_.bounded(keys.size())];
}

void Soak::TypeEvent() {
    QWidget* focus = Focus();
    LineEditor* edit = LineEditOf(focus);
    QString text;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    switch (rng_.bounded(12)) {
    case 0: // a C0 or C1 control character without a key of its own
        text = QChar(char16_t(rng_.bounded(2) ? 1 + rng_.bounded(7) : 0x80 + rng_.bounded(0x20)));
        break;
    case 1: // an emoji from an on-screen keyboard: a surrogate pair
        text = QStringLiteral("\U0001F600");
        break;
    case 2: // Alt, AltGr or Meta held: the character still arrives
        text = TypedChar();
        modifiers = std::array<Qt::KeyboardModifiers, 4>{Qt::AltModifier, Qt::ControlModifier | Qt::AltModifier,
                                                         Qt::MetaModifier,
                                                         Qt::AltModifier | Qt::ShiftModifier}[rng_.bounded(4)];
        break;
    case 3: // the keypad's digits
        text = QChar(char16_t(u'0' + rng_.bounded(10)));
        modifiers = Qt::KeypadModifier;
        break;
    default:
        text = TypedChar();
        if (text[0].isUpper())
            modifiers = Qt::ShiftModifier;
        break;
    }
    // Space presses a focused button, whatever the modifiers; that is the
    // business of the events that press buttons.
    if (!edit && text == QStringLiteral(" "))
        text = QStringLiteral("a");
    if (text.size() == 1 && text[0].isPrint())
        key = Qt::Key(text[0].toUpper().unicode());

    // What the window should do with it.
    std::optional<QString> expected;
    bool beep = false;
    if (edit) {
        const bool types = LineEditTypes(text, modifiers);
        if (FieldOf(edit)) {
            if (types && !FieldAcceptsAll(text))
                beep = true; // refused: nothing changes
            expected = types && !beep ? AsFieldShows(WithInserted(edit, text)) : edit->text();
        } else {
            expected = types ? WithInserted(edit, text) : edit->text();
        }
    }
    Note(QStringLiteral("type %1 mods %2").arg(Shown(text)).arg(int(modifiers)));
    Key(key, modifiers, text);
    if (beep)
        ++expected_beeps_;
    if (edit && expected)
        ExpectText(edit, *expected);
    Expect(Focus() == focus, QStringLiteral("typing moved the focus to %1").arg(NameOf(Focus())));
}

void Soak::PasteEvent(const QString& clip, bool shift_insert) {
    QWidget* focus = Focus();
    LineEditor* edit = LineEditOf(focus);
    QGuiApplication::clipboard()->setText(clip);
    // What the clipboard hands back is what a paste inserts.
    const QString delivered = QGuiApplication::clipboard()->text();
    std::optional<QString> expected;
    if (edit) {
        if (delivered.isEmpty() && !edit->hasSelectedText())
            expected = edit->text();
        else
            expected = WithInserted(edit, delivered);
        if (FieldOf(edit))
            expected = AsFieldShows(*expected);
    }
    Note(QStringLiteral("paste %1%2").arg(Shown(clip), shift_insert ? QStringLiteral(" (Shift+Insert)") : QString()));
    if (shift_insert)
        Key(Qt::Key_Insert, Qt::ShiftModifier);
    else
        Key(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    if (edit && expected)
        ExpectText(edit, *expected);
    if (edit && edit->text().size() > 100'000 && huge_left_ < 0)
        huge_left_ = 1 + int(rng_.bounded(6));
}

void Soak::EditingKeyEvent() {
    QWidget* focus = Focus();
    LineEditor* edit = LineEditOf(focus);
    const bool backspace = rng_.bounded(2);
    const bool word = rng_.bounded(5) == 0;
    const QString before = edit ? edit->text() : QString();
    const bool selection = edit && edit->hasSelectedText();
    const int cursor = edit ? edit->cursorPosition() : 0;
    std::optional<QString> expected;
    if (edit && selection && !word) {
        QString t = before;
        expected = t.remove(edit->selectionStart(), edit->selectionLength());
    }
    Note(QStringLiteral("%1%2").arg(word ? QStringLiteral("ctrl+") : QString(),
                                    backspace ? QStringLiteral("backspace") : QStringLiteral("delete")));
    Key(backspace ? Qt::Key_Backspace : Qt::Key_Delete, word ? Qt::ControlModifier : Qt::NoModifier,
        backspace ? QStringLiteral("\x08") : QStringLiteral("\x7f"));
    if (!edit)
        return;
    if (expected) {
        ExpectText(edit, FieldOf(edit) ? AsFieldShows(*expected) : *expected);
        return;
    }
    // Without a selection the key removes one run of code units next to the
    // cursor, or nothing at the text's edge.
    const QString after = edit->text();
    if (after == before || FieldOf(edit) || selection)
        return; // a field may show its UTF-8 form of what is left; with Ctrl
                // and a selection the line edit first moves one end of it
    const qsizetype removed = before.size() - after.size();
    const qsizetype from = backspace ? cursor - removed : cursor;
    Expect(removed > 0 && from >= 0 && before.left(from) + before.mid(from + removed) == after,
           QStringLiteral("%1 turned %2 into %3 (cursor %4)")
               .arg(QLatin1String(backspace ? "Backspace" : "Delete"), Shown(before), Shown(after))
               .arg(cursor));
}

void Soak::NavigationKeyEvent() {
    QWidget* focus = Focus();
    LineEditor* edit = LineEditOf(focus);
    const QString before = edit ? edit->text() : QString();
    static const std::array keys{Qt::Key_Tab,  Qt::Key_Backtab, Qt::Key_Up,   Qt::Key_Down,
                                 Qt::Key_Left, Qt::Key_Right,   Qt::Key_Home, Qt::Key_End};
    const Qt::Key key = keys[rng_.bounded(int(keys.size()))];
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (key == Qt::Key_Backtab)
        modifiers = Qt::ShiftModifier;
    else if (edit && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End) &&
             rng_.bounded(3) == 0)
        modifiers = rng_.bounded(2) ? Qt::ShiftModifier : Qt::ControlModifier;
    else if ((key == Qt::Key_Up || key == Qt::Key_Down) && rng_.bounded(6) == 0)
        modifiers = Qt::KeypadModifier;

    QWidget* expected_focus = focus;
    std::optional<Which> step;
    bool up = key == Qt::Key_Up;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        expected_focus = Neighbour(focus, key == Qt::Key_Tab, true);
    } else if (auto which = FieldOf(focus); which && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        step = which;
    } else if (!edit && (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // On a button or the panel the arrows move the focus.
        if (key == Qt::Key_Right || key == Qt::Key_Down)
            expected_focus = Neighbour(focus, true, false);
        else if (key == Qt::Key_Left || key == Qt::Key_Up)
            expected_focus = Neighbour(focus, false, false);
    }
    Note(QStringLiteral("key %1 mods %2").arg(QKeySequence(key).toString()).arg(int(modifiers)));
    Key(key, modifiers, key == Qt::Key_Tab ? QStringLiteral("\t") : QString());
    if (step) {
        if (up)
            model_.StepUp(*step);
        else
            model_.StepDown(*step);
    } else if (edit && Focus() == edit) {
        ExpectText(edit, before); // moving the cursor changes no text
    }
    Expect(Focus() == expected_focus,
           QStringLiteral("%1 moved the focus from %2 to %3, expected %4")
               .arg(QKeySequence(key).toString(), NameOf(focus), NameOf(Focus()), NameOf(expected_focus)));
    // Entering a field or the edit box with the keyboard selects its text.
    if (LineEditor* entered = LineEditOf(Focus()); entered && Focus() != focus)
        Expect(entered->selectedText() == entered->text(),
               QStringLiteral("%1 entered by keyboard with %2 of %3 selected")
                   .arg(NameOf(entered), Shown(entered->selectedText()), Shown(entered->text())));
}

void Soak::ShortcutEvent() {
    QWidget* focus = Focus();
    LineEditor* edit = LineEditOf(focus);
    const int which = int(rng_.bounded(12));
    if (which < 3) {
        // Ctrl+V with whatever the clipboard holds, often what was cut or
        // copied a moment ago.
        PasteEvent(QGuiApplication::clipboard()->text(), false);
        return;
    }
    std::optional<QString> expected;
    Qt::Key key;
    QString name;
    std::optional<QString> clipboard_after;
    if (which < 6) {
        key = Qt::Key_A;
        name = QStringLiteral("ctrl+a");
        if (edit)
            expected = edit->text();
    } else if (which < 8) {
        key = Qt::Key_X;
        name = QStringLiteral("ctrl+x");
        if (edit) {
            QString t = edit->text();
            if (edit->hasSelectedText()) {
                clipboard_after = edit->selectedText();
                t.remove(edit->selectionStart(), edit->selectionLength());
            }
            expected = FieldOf(edit) ? AsFieldShows(t) : t;
        }
    } else if (which < 10) {
        key = Qt::Key_C;
        name = QStringLiteral("ctrl+c");
        if (edit) {
            expected = edit->text();
            if (edit->hasSelectedText())
                clipboard_after = edit->selectedText();
        } else if (focus == form_->pnlres) {
            clipboard_after = model_.caption(); // the panel copies its caption
        }
    } else if (which == 10) {
        key = Qt::Key_Z;
        name = QStringLiteral("ctrl+z"); // undo: what it restores is read off the widget
    } else {
        key = std::array{Qt::Key_K, Qt::Key_U, Qt::Key_E, Qt::Key_B}[rng_.bounded(4)];
        name = QStringLiteral("ctrl+") + QKeySequence(key).toString().toLower();
    }
    // Something recognisable on the clipboard, to see whether the key changed it.
    QGuiApplication::clipboard()->setText(QStringLiteral("(before %1)").arg(index_));
    const QString clipboard_before = QGuiApplication::clipboard()->text();
    Note(name);
    Key(key, Qt::ControlModifier, QString(QChar(char16_t(key - Qt::Key_A + 1))));
    if (edit && expected)
        ExpectText(edit, *expected);
    if (clipboard_after)
        Expect(QGuiApplication::clipboard()->text() == *clipboard_after,
               QStringLiteral("%1 left %2 on the clipboard, expected %3")
                   .arg(name, Shown(QGuiApplication::clipboard()->text()), Shown(*clipboard_after)));
    else if (key == Qt::Key_A || key == Qt::Key_C)
        Expect(QGuiApplication::clipboard()->text() == clipboard_before,
               QStringLiteral("%1 changed the clipboard").arg(name));
    Expect(Focus() == focus, QStringLiteral("%1 moved the focus").arg(name));
}

void Soak::InputMethodEvent() {
    QWidget* focus = Focus();
    LineEditor* edit = LineEditOf(focus);
    if (!edit) {
        NavigationKeyEvent();
        return;
    }
    QString commit;
    switch (rng_.bounded(3)) {
    case 0:
        commit = NumberText();
        break;
    case 1:
        commit = QStringLiteral("\u00e9");
        break;
    default:
        for (int i = 0, n = 1 + int(rng_.bounded(4)); i < n; ++i)
            commit += RandomPiece();
        break;
    }
    if (commit.isEmpty())
        commit = QStringLiteral("5");
    QString expected;
    bool beep = false;
    if (FieldOf(edit)) {
        beep = !FieldAcceptsAll(commit);
        expected = beep ? edit->text() : AsFieldShows(WithInserted(edit, commit));
    } else {
        expected = WithInserted(edit, commit);
    }
    Note(QStringLiteral("input-method %1").arg(Shown(commit)));
    QInputMethodEvent event;
    event.setCommitString(commit);
    QApplication::sendEvent(edit, &event);
    QCoreApplication::processEvents();
    if (beep)
        ++expected_beeps_;
    ExpectText(edit, expected);
}

void Soak::MouseEvent() {
    QWidget* focus = Focus();
    const int which = int(rng_.bounded(16));
    if (which < 6) {
        // A click into the edit box or a field's editing area.
        QWidget* target = std::array<QWidget*, 3>{form_->edt1, form_->spe1, form_->spe2}[rng_.bounded(3)];
        const bool twice = rng_.bounded(8) == 0;
        const QPoint at = TextAreaOf(target);
        Note(QStringLiteral("%1 %2").arg(QLatin1String(twice ? "double-click" : "click"), NameOf(target)));
        const QString before = static_cast<LineEditor*>(target)->text();
        // A click soon after a double click is a triple click, which selects
        // everything; the line edit times that on the wall clock.
        const bool triple = last_double_click_.isValid() && last_double_click_.elapsed() < 2000;
        if (twice) {
            QTest::lastMouseTimestamp += 1000;
            QTest::mouseDClick(Window(), Qt::LeftButton, {}, InWindow(target, at));
            last_double_click_.start();
        } else {
            Click(target, at);
        }
        QWidget* expected = ModelEnabled(target) ? target : focus;
        Expect(Focus() == expected, QStringLiteral("a click on %1 left the focus on %2, expected %3")
                                        .arg(NameOf(target), NameOf(Focus()), NameOf(expected)));
        if (ModelEnabled(target)) {
            ExpectText(static_cast<LineEditor*>(target), before);
            // A click never selects the text it enters.
            if (!twice && !triple)
                Expect(!static_cast<LineEditor*>(target)->hasSelectedText(),
                       QStringLiteral("a click into %1 selected text").arg(NameOf(target)));
        }
    } else if (which < 10) {
        Note(QStringLiteral("click btnGo"));
        Click(form_->btnGo, SomewhereIn(form_->btnGo));
        model_.Go(); // after the field that had the focus was left
        Expect(Focus() == form_->btnGo, QStringLiteral("a click on Go left the focus on %1").arg(NameOf(Focus())));
    } else if (which < 11) {
        Note(QStringLiteral("click pnlres"));
        Click(form_->pnlres, SomewhereIn(form_->pnlres));
        Expect(Focus() == focus, QStringLiteral("a click on the panel moved the focus to %1").arg(NameOf(Focus())));
    } else {
        // An arrow button: pressed and held, or clicked.
        const Which field = rng_.bounded(2) ? Which::Start : Which::Count;
        const bool up = rng_.bounded(2);
        TTimerSpeedButton* arrow = Arrow(field, up);
        const QPoint at = InWindow(arrow, SomewhereIn(arrow));
        const bool enabled = model_.field(field).enabled;
        QTest::lastMouseTimestamp += 1000;
        if (which < 14 && enabled) {
            Note(QStringLiteral("press %1.%2").arg(NameOf(Field(field)), QLatin1String(up ? "up" : "down")));
            QTest::mousePress(Window(), Qt::LeftButton, {}, at);
            held_ = Held{field, up, true, at};
            Expect(arrow->IsDown(), QStringLiteral("the pressed arrow is not down"));
        } else {
            Note(QStringLiteral("click %1.%2").arg(NameOf(Field(field)), QLatin1String(up ? "up" : "down")));
            QTest::mouseClick(Window(), Qt::LeftButton, {}, at);
            if (up)
                model_.StepUp(field);
            else
                model_.StepDown(field);
        }
        QWidget* expected = enabled ? Field(field) : focus;
        Expect(Focus() == expected, QStringLiteral("pressing an arrow of %1 left the focus on %2, expected %3")
                                        .arg(NameOf(Field(field)), NameOf(Focus()), NameOf(expected)));
    }
}

void Soak::HeldEvent() {
    Held& h = *held_;
    TTimerSpeedButton* arrow = Arrow(h.field, h.up);
    const int which = int(rng_.bounded(20));
    if (which < 10) {
        Note(QStringLiteral("tick %1").arg(QLatin1String(h.over ? "over" : "away")));
        TTimerSpeedButtonTestAccess::RepeatTick(*arrow);
        if (h.over && !h.broken) {
            if (h.up)
                model_.StepUp(h.field);
            else
                model_.StepDown(h.field);
        }
    } else if (which < 13) {
        h.over = rng_.bounded(2);
        const QPoint local = arrow->mapFrom(form_, h.at);
        QPoint to;
        if (h.over)
            to = InWindow(arrow, SomewhereIn(arrow));
        else
            to = std::array{QPoint(2, 2), InWindow(form_->edt1, QPoint(5, 5)), InWindow(arrow, QPoint(local.x(), -3)),
                            InWindow(form_->btnGo, QPoint(5, 5))}[rng_.bounded(4)];
        h.at = to;
        h.over = arrow->rect().contains(arrow->mapFrom(form_, to));
        Note(QStringLiteral("move %1").arg(QLatin1String(h.over ? "over" : "away")));
        QTest::mouseMove(Window(), to);
    } else if (which < 17) {
        Note(QStringLiteral("release %1").arg(QLatin1String(h.over ? "over" : "away")));
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, h.at);
        if (h.over && !h.broken) {
            if (h.up)
                model_.StepUp(h.field);
            else
                model_.StepDown(h.field);
        }
        held_.reset();
        Expect(!arrow->IsDown() && !TTimerSpeedButtonTestAccess::RepeatTimer(*arrow)->isActive(),
               QStringLiteral("the released arrow is still down or repeating"));
    } else {
        // The keyboard goes on while the mouse button is held.
        switch (rng_.bounded(3)) {
        case 0:
            TypeEvent();
            break;
        case 1:
            EditingKeyEvent();
            break;
        default:
            NavigationKeyEvent();
            break;
        }
        if (!model_.field(h.field).enabled)
            h.broken = true;
    }
}

// A huge text lives for a few events; then the user selects it all and types
// a short one, so that the run goes on at the speed of ordinary text.
void Soak::ReturnToShortText() {
    LineEditor* huge = form_->edt1;
    for (Which w : {Which::Start, Which::Count})
        if (Field(w)->Text().size() > 100'000 && model_.field(w).enabled)
            huge = Field(w);
    Note(QStringLiteral("click %1 (to replace a huge text)").arg(NameOf(huge)));
    Click(huge, TextAreaOf(huge));
    Note(QStringLiteral("ctrl+a"));
    Key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    PasteEvent(HostileText().left(50), false);
    huge_left_ = -1;
    // Forgetting the huge edits left the edit box's undo history all but
    // empty; it grows back to its bound as the user goes on, and would
    // hide as much growth elsewhere until then.
    if (history_filled_ && huge == form_->edt1)
        FillHistory(huge);
}

void Soak::WarmFontCaches() {
    // Every code point (every lone surrogate too), each alone and side by
    // side with its neighbours as joining scripts and ligatures have them,
    // laid out and drawn in each font the window shows text in. Qt keeps
    // which fallback font draws which script, the fonts' shaping data and
    // the glyphs' images as they are first met, up to what the installed
    // fonts hold; the stream's random code points would meet them a few at
    // a time for millions of events.
    QList<QFont> fonts;
    for (const QWidget* w : std::initializer_list<const QWidget*>{form_->edt1, form_->spe1, form_->spe2, form_->pnlres})
        if (!fonts.contains(w->font()))
            fonts << w->font();
    {
        QImage image(1000, 100, QImage::Format_RGB32);
        QPainter painter(&image);
        for (const QFont& font : fonts) {
            for (char32_t from = 0; from < 0x110000; from += 256) {
                QString alone, together;
                for (char32_t c = from; c < from + 256; ++c) {
                    const QString one =
                        c >= 0xd800 && c < 0xe000 ? QString(QChar(char16_t(c))) : QString::fromUcs4(&c, 1);
                    alone += one + QLatin1Char(' ');
                    together += one;
                }
                for (const QString& text : {alone, together}) {
                    QTextLayout layout(text, font);
                    layout.beginLayout();
                    layout.createLine().setLineWidth(1e7);
                    layout.endLayout();
                    layout.draw(&painter, QPointF(0, 0));
                }
            }
        }
    }
}

void Soak::FillHistory(LineEditor* edit) {
    // What the history holds at its fullest: its array of entries grown to
    // hold as many small entries as the budget lets in, and characters up
    // to the budget. First many small steps, a character typed and erased
    // again with a click before the erasing (three entries of a few dozen
    // bytes each), then a few large ones, a long text pasted and removed
    // again; each kind goes well past the budget. Through the editor's own
    // functions, as its keys and clicks call them, to be quick.
    Note(QStringLiteral("fill the undo history of %1").arg(NameOf(edit)));
    edit->setCursorPosition(edit->cursorPosition()); // no selection to replace
    const QString typed(QChar(u'x'));
    for (qsizetype i = 0; i < LineEditorTestAccess::kUndoBudget / 32; ++i) {
        const int at = edit->cursorPosition();
        edit->insert(typed);
        edit->setCursorPosition(at);
        edit->setCursorPosition(at + 1);
        edit->backspace();
    }
    const QString pasted(LineEditorTestAccess::kUndoBudget / 64, QLatin1Char('x'));
    for (int i = 0; i < 128; ++i) {
        const int at = edit->cursorPosition();
        edit->insert(pasted);
        edit->setSelection(at, int(pasted.size()));
        edit->del();
    }
}

void Soak::OneEvent() {
    if (held_) {
        HeldEvent();
        return;
    }
    if (huge_left_ == 0) {
        ReturnToShortText();
        return;
    }
    if (huge_left_ > 0)
        --huge_left_;
    // Early on, each kind of huge text once into the edit box and one into
    // each field, so that the first memory figure already includes whatever
    // room they leave behind; rarely one anywhere after that.
    // A short run makes do with one, in the edit box. In a long run each
    // early one is at once replaced by a short text: a huge paste and the
    // removal of what it pasted are the largest pair of edits the undo
    // history ever holds together before it forgets the oldest.
    const int warm_ups = LongRun() ? 5 : 1;
    if (warm_up_ == warm_ups && LongRun() && !history_filled_ && index_ >= 900) {
        // The huge edits are forgotten by now: the undo history is filled
        // to its bound, where it stays (until a huge text comes again), so
        // that what it takes is in the first figure too.
        FillHistory(form_->edt1);
        history_filled_ = true;
        return;
    }
    if (warm_up_ < warm_ups && index_ >= 200 + 150 * warm_up_) {
        if (warm_up_ >= 3) {
            Note(QStringLiteral("click edt1 (to enable both fields)"));
            Click(form_->edt1, TextAreaOf(form_->edt1));
            Key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
            PasteEvent(QStringLiteral("enabled"), false);
        }
        LineEditor* target =
            std::array<LineEditor*, 5>{form_->edt1, form_->edt1, form_->edt1, form_->spe1, form_->spe2}[warm_up_];
        Note(QStringLiteral("click %1 (for a huge paste)").arg(NameOf(target)));
        Click(target, TextAreaOf(target));
        // A field gets a plain text: one it keeps as pasted, history and all
        // (a field rewrites text it cannot hold, and that empties its history).
        PasteEvent(HugeText(warm_ups == 1 ? 2 : warm_up_ < 3 ? warm_up_ : warm_up_ - 3), false);
        ++warm_up_;
        if (warm_ups > 1)
            ReturnToShortText();
        return;
    }
    if (rng_.bounded(20000) == 0) {
        PasteEvent(HugeText(), false);
        return;
    }
    const int which = int(rng_.bounded(100));
    if (which < 30)
        TypeEvent();
    else if (which < 40)
        PasteEvent(HostileText(), rng_.bounded(5) == 0);
    else if (which < 50)
        EditingKeyEvent();
    else if (which < 68)
        NavigationKeyEvent();
    else if (which < 75)
        ShortcutEvent();
    else if (which < 78)
        InputMethodEvent();
    else if (which < 97)
        MouseEvent();
    else {
        // Keys that must do nothing here: Esc with a modifier (a plain Esc
        // would close the window), and Return or Space on the focused control
        // unless that is Exit. Return and Space press "Go".
        QWidget* focus = Focus();
        const bool on_exit = focus == form_->btnExit;
        const int key = on_exit ? 0 : int(rng_.bounded(3));
        if (key == 0) {
            const Qt::KeyboardModifiers m = rng_.bounded(2) ? Qt::ShiftModifier : Qt::ControlModifier;
            Note(QStringLiteral("escape mods %1").arg(int(m)));
            Key(Qt::Key_Escape, m, QStringLiteral("\x1b"));
            Expect(form_->isVisible(), QStringLiteral("Esc with a modifier closed the window"));
        } else {
            const bool space = key == 2;
            Note(space ? QStringLiteral("space") : QStringLiteral("return"));
            LineEditor* edit = LineEditOf(focus);
            const bool spin = bool(FieldOf(focus));
            std::optional<QString> expected;
            if (edit)
                expected = space && !spin ? WithInserted(edit, QStringLiteral(" ")) : edit->text();
            Key(space ? Qt::Key_Space : Qt::Key_Return, Qt::NoModifier,
                space ? QStringLiteral(" ") : QStringLiteral("\r"));
            if (spin)
                ++expected_beeps_; // neither Enter nor a space gets into a field
            if (focus == form_->btnGo)
                model_.Go();
            if (edit && expected)
                ExpectText(edit, *expected);
        }
    }
}

void Soak::CompareWithModel() {
    Expect(form_->isVisible(), QStringLiteral("the window has closed"));
    if (form_->edt1->text() != model_.text())
        failures_
            << QStringLiteral("edt1 shows %1, the model %2").arg(Shown(form_->edt1->text()), Shown(model_.text()));
    if (form_->edt1->Length() != model_.length())
        failures_ << QStringLiteral("edt1 is %1 characters long, the oracle counts %2 in %3")
                         .arg(form_->edt1->Length())
                         .arg(model_.length())
                         .arg(Shown(model_.text()));
    for (Which w : {Which::Start, Which::Count}) {
        const TSpinEdit* f = Field(w);
        const quendle::reference::Field& r = model_.field(w);
        const QString name = NameOf(f);
        if (f->Text() != QString::fromStdString(r.text) || f->Model().Text() != r.text)
            failures_ << QStringLiteral("%1 shows %2 (its model %3), expected %4")
                             .arg(name, Shown(f->Text()), Shown(QString::fromStdString(f->Model().Text())),
                                  Shown(QString::fromStdString(r.text)));
        if (f->MinValue() != r.min_value || f->MaxValue() != r.max_value)
            failures_ << QStringLiteral("%1 has limits %2..%3, expected %4..%5")
                             .arg(name)
                             .arg(f->MinValue())
                             .arg(f->MaxValue())
                             .arg(r.min_value)
                             .arg(r.max_value);
        if (f->Model().Enabled() != r.enabled || f->isEnabled() != r.enabled)
            failures_ << QStringLiteral("%1 is %2 (widget %3), expected %4")
                             .arg(name, QLatin1String(f->Model().Enabled() ? "enabled" : "disabled"),
                                  QLatin1String(f->isEnabled() ? "enabled" : "disabled"),
                                  QLatin1String(r.enabled ? "enabled" : "disabled"));
        if (f->Value() != r.Value())
            failures_ << QStringLiteral("%1 reads %2, expected %3").arg(name).arg(f->Value()).arg(r.Value());
        // Counted from the start: the stored description's own writes are no
        // user's changes.
        const long changes = f->Model().ChangeCount() - initial_changes_[w == Which::Start ? 0 : 1];
        if (changes != r.changes)
            failures_ << QStringLiteral("%1 raised %2 changes, expected %3").arg(name).arg(changes).arg(r.changes);
        for (bool up : {true, false}) {
            const TTimerSpeedButton* arrow = Arrow(w, up);
            const bool held = held_ && held_->field == w && held_->up == up && !held_->broken;
            if (!held && (arrow->IsDown() || TTimerSpeedButtonTestAccess::RepeatTimer(*arrow)->isActive()))
                failures_ << QStringLiteral("%1's %2 arrow is down or repeating with no button held on it")
                                 .arg(name, QLatin1String(up ? "up" : "down"));
        }
    }
    if (form_->pnlres->Caption() != model_.caption())
        failures_ << QStringLiteral("pnlres shows %1, expected %2")
                         .arg(Shown(form_->pnlres->Caption()), Shown(model_.caption()));
    if (beeps_ != expected_beeps_)
        failures_ << QStringLiteral("%1 beeps, expected %2").arg(beeps_).arg(expected_beeps_);
}

int Soak::Run() {
    quendle::ui::SetBeepHandler([this] { ++beeps_; });
    form_ = new TForm1;
    Form1 = form_;
    form_->show();
    if (!QTest::qWaitForWindowActive(form_)) {
        std::fprintf(stderr, "FAIL: the window never became active\n");
        return 1;
    }
    // The repeat ticks only when the harness says so.
    NoClock no_clock;
    for (Which w : {Which::Start, Which::Count})
        for (bool up : {true, false})
            TTimerSpeedButtonTestAccess::RepeatTimer(*Arrow(w, up))->installEventFilter(&no_clock);

    // What the rules hear of an event, read off the widgets as it happens:
    // the focus leaving a field, and the edit box's or a field's new text.
    QObject::connect(qApp, &QApplication::focusChanged, form_, [this](QWidget* old, QWidget*) {
        if (auto which = FieldOf(old))
            model_.Leave(*which);
    });
    QObject::connect(form_->edt1, &LineEditor::textChanged, form_, [this](const QString& t) { model_.SetText(t); });
    for (Which w : {Which::Start, Which::Count})
        QObject::connect(Field(w), &LineEditor::textEdited, form_,
                         [this, w](const QString& t) { model_.Type(w, t.toStdString()); });

    initial_changes_[0] = form_->spe1->Model().ChangeCount();
    initial_changes_[1] = form_->spe2->Model().ChangeCount();
    CompareWithModel();
    QElapsedTimer clock;
    clock.start();
    if (LongRun()) {
        const Resident before = ResidentNow();
        WarmFontCaches();
        std::printf("font caches filled in %.1f s: %.1f MiB\n", clock.elapsed() / 1000.0,
                    MiB(ResidentNow().Own() - before.Own()));
    }
    Resident resident_early;
    for (index_ = 0; index_ < events_ && failures_.isEmpty(); ++index_) {
        OneEvent();
        CompareWithModel();
        if (index_ + 1 == measure_from_)
            resident_early = ResidentNow();
        if (memory_every_ > 0 && (index_ + 1) % memory_every_ == 0)
            std::printf("after %ld events: %.1f MiB resident, %.1f MiB of it the program's own; %ld huge pastes; "
                        "text %lld, start %lld, count %lld, result %lld, clipboard %lld units; undo histories "
                        "%.0f, %.0f, %.0f KiB\n",
                        index_ + 1, MiB(ResidentNow().all), MiB(ResidentNow().Own()), huge_pastes_,
                        qlonglong(form_->edt1->text().size()), qlonglong(form_->spe1->Text().size()),
                        qlonglong(form_->spe2->Text().size()), qlonglong(form_->pnlres->Caption().size()),
                        qlonglong(QGuiApplication::clipboard()->text().size()),
                        LineEditorTestAccess::HistoryBytes(*form_->edt1) / 1024.0,
                        LineEditorTestAccess::HistoryBytes(*form_->spe1) / 1024.0,
                        LineEditorTestAccess::HistoryBytes(*form_->spe2) / 1024.0);
    }
    if (held_) { // let go of the mouse, as the user finally does
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, held_->at);
        held_.reset();
    }
    const Resident resident_end = ResidentNow();

    int status = 0;
    if (!failures_.isEmpty()) {
        std::printf("FAIL: seed %llu, event #%ld differs from the model:\n", static_cast<unsigned long long>(seed_),
                    index_ - 1);
        for (const QString& f : failures_)
            std::printf("  %s\n", qPrintable(f));
        std::printf("the last events:\n");
        for (const QString& line : log_)
            std::printf("  %s\n", qPrintable(line));
        status = 1;
    }
    std::printf("%ld events, seed %llu, %.1f s; %ld huge pastes; beeps %d\n", index_,
                static_cast<unsigned long long>(seed_), clock.elapsed() / 1000.0, huge_pastes_, beeps_);
    QStringList kinds;
    for (const auto& [kind, n] : kinds_)
        kinds << QStringLiteral("%1 %2").arg(kind).arg(n);
    std::printf("events by kind: %s\n", qPrintable(kinds.join(QStringLiteral(", "))));
    if (resident_early.all > 0) {
        const auto growth = [](long long from, long long to) { return 100.0 * double(to - from) / double(from); };
        std::printf("resident memory: %.1f MiB after %ld events, %.1f MiB at the end (%+.1f%%); the program's own "
                    "(less what files back): %.1f MiB, %.1f MiB (%+.1f%%)\n",
                    MiB(resident_early.all), measure_from_, MiB(resident_end.all),
                    growth(resident_early.all, resident_end.all), MiB(resident_early.Own()), MiB(resident_end.Own()),
                    growth(resident_early.Own(), resident_end.Own()));
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer's allocator holds freed memory in quarantine and keeps
        // its own caches, so resident memory says little there; LeakSanitizer
        // looks for leaks at exit instead.
        constexpr bool judged = false;
        std::printf("(the memory figures are not judged under the address sanitizer)\n");
#else
        constexpr bool judged = true;
#endif
        if (judged && status == 0 && resident_end.Own() > resident_early.Own() * 1.05) {
            std::printf("FAIL: the program's resident memory grew by more than 5%%\n");
            status = 1;
        }
    } else {
        std::printf("resident memory: %.1f MiB at the end, %.1f MiB of it the program's own\n", MiB(resident_end.all),
                    MiB(resident_end.Own()));
    }
    // The window's destruction moves the focus too; that is no user's leave.
    QObject::disconnect(qApp, &QApplication::focusChanged, form_, nullptr);
    delete form_;
    form_ = Form1 = nullptr;
    quendle::ui::SetBeepHandler({});
    if (status == 0)
        std::printf("soak passed\n");
    return status;
}

// The offscreen platform's font engine warns about every script it cannot
// shape; the hostile texts bring many. Everything else is shown.
QtMessageHandler shown_messages = nullptr;

void QuietAboutShaping(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.contains(QLatin1String("OpenType support missing")))
        return;
    if (shown_messages)
        shown_messages(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // a sanitizer's abort loses nothing
    shown_messages = qInstallMessageHandler(QuietAboutShaping);
    QApplication app(argc, argv);
    // The field takes the locale's decimal separator; the expectations above
    // are written for the C locale's, whatever the user's is.
    QLocale::setDefault(QLocale::c());
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Random user events on the real window, checked against the "
                                                    "reference model after every event."));
    parser.addHelpOption();
    const QCommandLineOption events_option(QStringLiteral("events"), QStringLiteral("Number of events (default 3000)."),
                                           QStringLiteral("N"), qEnvironmentVariable("SOAK_EVENTS", "3000"));
    const QCommandLineOption seed_option(QStringLiteral("seed"), QStringLiteral("Seed of the event stream."),
                                         QStringLiteral("S"), qEnvironmentVariable("SOAK_SEED", "1"));
    const QCommandLineOption memory_option(QStringLiteral("memory-every"),
                                           QStringLiteral("Report resident memory every N events."),
                                           QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption measure_option(
        QStringLiteral("measure-from"),
        QStringLiteral("Measure memory growth from the first N events on (default 10000 in a run of 20000 or more, "
                       "else 1000)."),
        QStringLiteral("N"));
    parser.addOption(events_option);
    parser.addOption(seed_option);
    parser.addOption(memory_option);
    parser.addOption(measure_option);
    parser.process(app);
    bool ok_events = false, ok_seed = false, ok_measure = true;
    const long events = parser.value(events_option).toLong(&ok_events);
    const quint64 seed = parser.value(seed_option).toULongLong(&ok_seed);
    long measure_from = events >= 20000 ? 10000 : 1000;
    if (parser.isSet(measure_option))
        measure_from = parser.value(measure_option).toLong(&ok_measure);
    if (!ok_events || events < 0 || !ok_seed || !ok_measure || measure_from < 1) {
        std::fprintf(stderr, "tst_soak: --events and --seed take non-negative whole numbers, --measure-from a "
                             "positive one\n");
        return 2;
    }
    Soak soak(seed, events, parser.value(memory_option).toLong(), measure_from);
    return soak.Run();
}
