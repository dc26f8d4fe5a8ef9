// Any bytes read as a session of calls to the line-editing control's public
// editing members (insert, backspace, del, the cursor's moves with and
// without marking, setSelection and setCursorPosition with any ints,
// setText, clear, the clipboard's cut, copy and paste, undo and redo),
// played beside a plain model written here: a string with a cursor and a
// selection, and the list of every text the session went through. After
// every edit and move the control must hold exactly the model's text, cursor
// and selection. Undo and redo group edits as they see fit, so the model
// asks only what must hold whatever the grouping: an undo gives back a text
// from before the latest edit, further back than the last one it gave, a
// redo one after it, and neither ever a text that never was; the latest edit
// can always be undone, even once pastes of hundreds of thousands of code
// units have made the history forget its oldest steps.

#include <QApplication>
#include <QClipboard>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "editor/widget/line_editor_p.h"
#include "editor_input.h"

using quendle::fuzz::Displayed;
using quendle::fuzz::Input;
using quendle::fuzz::Position;
using quendle::fuzz::TypedText;
using quendle::ui::LineEditor;
using quendle::ui::LineEditorTestAccess;

namespace {

QString Escaped(const QString& text, qsizetype most = 80) {
    QString shown;
    for (QChar c : text.left(most))
        shown += c.unicode() >= 0x20 && c.unicode() < 0x7F ? QString(c)
                                                            : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    if (text.size() > most)
        shown += QStringLiteral("... (%1 code units)").arg(text.size());
    return shown;
}

bool IsSpace(QChar c) {
    return (c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
           c.isSpace();
}

// Where a word move stops besides white space, as a line edit's word moves
// have always stopped.
bool IsSeparator(QChar c) {
    return QStringView(u".,?!@#$:;-<>[]()={}/+%&^*'\"`~|\\").contains(c);
}

// A text that existed, by its length and hash.
using Seen = std::pair<qsizetype, size_t>;
Seen Of(const QString& text) { return {text.size(), qHash(text, 0x51ed)}; }

// The history counts each entry as its own record and its characters'
// buffer, spare room included: an edit makes at most a separator, the
// selection it replaced, two runs of the removed selection and one of what
// it put in, each with at least the smallest buffer. Characters removed or
// put in at once (a selection, a paste) are held in a buffer of their size;
// those added to a run one or a few at a time in one that has grown by
// doubling, up to twice their size.
constexpr qint64 kRecordsPerEdit = 5;
constexpr qint64 kRecordBytes = qint64(sizeof(quendle::ui::UndoHistory::Command)) + qint64(sizeof(QArrayData)) +
                                8 * qint64(sizeof(QChar));
// The longest insertion a session types rather than pastes.
constexpr qsizetype kTyped = 64;
qint64 Recorded(qsizetype units, bool at_once) { return qint64(units) * qint64(sizeof(QChar)) * (at_once ? 1 : 2); }

class Model {
public:
    QString text;
    int cursor = 0;
    int start = 0, end = 0; // the selection, empty when start == end

    // Every text since the last setText, in order, and where the control's
    // undo stands among them.
    std::vector<Seen> texts{Of(QString())};
    std::size_t at = 0;
    std::set<Seen> ever{Of(QString())};
    // The most the history can count for the edits since the last setText,
    // as it counts them (see Recorded): past its budget the control may have
    // forgotten its oldest steps, and within it never.
    qint64 recorded = 0;

    bool HasSelection() const { return end > start; }

    // Where the cursor stops: between the characters of the text as shown,
    // as ICU's character break iterator finds them over the whole text. (The
    // alphabet has none of the scripts whose linked consonants the editor
    // keeps together beyond ICU.)
    std::vector<int> Stops() const {
        const QString shown = Displayed(text);
        std::vector<int> stops;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> breaker(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            std::abort();
        const icu::UnicodeString copy(reinterpret_cast<const UChar*>(shown.utf16()), int32_t(shown.size()));
        breaker->setText(copy);
        for (int32_t b = breaker->first(); b != icu::BreakIterator::DONE; b = breaker->next())
            stops.push_back(b);
        return stops;
    }
    int NextBoundary(int p) const {
        if (p >= text.size())
            return p;
        const std::vector<int> stops = Stops();
        return *std::upper_bound(stops.begin(), stops.end(), p);
    }
    int PreviousBoundary(int p) const {
        if (p <= 0)
            return p;
        const std::vector<int> stops = Stops();
        return *(std::lower_bound(stops.begin(), stops.end(), p) - 1);
    }
    int NextWord(int p) const {
        const int n = int(text.size());
        if (p >= n)
            return p;
        if (IsSeparator(text[p])) {
            while (p < n && IsSeparator(text[p]))
                ++p;
        } else {
            while (p < n && !IsSpace(text[p]) && !IsSeparator(text[p]))
                ++p;
        }
        while (p < n && IsSpace(text[p]))
            ++p;
        return p;
    }
    int PreviousWord(int p) const {
        if (p <= 0)
            return p;
        while (p > 0 && IsSpace(text[p - 1]))
            --p;
        if (p > 0 && IsSeparator(text[p - 1])) {
            while (p > 0 && IsSeparator(text[p - 1]))
                --p;
        } else {
            while (p > 0 && !IsSpace(text[p - 1]) && !IsSeparator(text[p - 1]))
                --p;
        }
        return p;
    }

    void Move(int to, bool mark) {
        if (mark) {
            // The selection's other edge when the cursor is at one; a cursor
            // left inside it (where an undo of clear puts it) anchors there.
            int anchor = cursor;
            if (HasSelection() && cursor == start)
                anchor = end;
            else if (HasSelection() && cursor == end)
                anchor = start;
            start = std::min(anchor, to);
            end = std::max(anchor, to);
        } else {
            start = end = 0;
        }
        cursor = to;
    }

    // An edit: the text it made joins the list, after where undo stood.
    void Edited() {
        recorded += kRecordsPerEdit * kRecordBytes;
        texts.resize(at + 1);
        texts.push_back(Of(text));
        at = texts.size() - 1;
        ever.insert(Of(text));
    }

    void Remove(int from, int count, bool at_once) {
        text.remove(from, count);
        recorded += Recorded(count, at_once);
    }

    // Removes the selection; true when there was one.
    bool RemoveSelection() {
        if (!HasSelection())
            return false;
        Remove(start, end - start, true);
        cursor = start;
        start = end = 0;
        return true;
    }

    void Insert(const QString& s) {
        const bool had = RemoveSelection();
        text.insert(cursor, s);
        cursor += int(s.size());
        recorded += Recorded(s.size(), s.size() > kTyped);
        if (had || !s.isEmpty())
            Edited();
    }

    void Backspace() {
        if (RemoveSelection()) {
            Edited();
        } else if (cursor > 0) {
            const int n = cursor > 1 && text[cursor - 1].isLowSurrogate() && text[cursor - 2].isHighSurrogate() ? 2 : 1;
            cursor -= n;
            Remove(cursor, n, false);
            Edited();
        }
    }

    void Delete() {
        if (RemoveSelection()) {
            Edited();
        } else if (cursor < text.size()) {
            Remove(cursor, NextBoundary(cursor) - cursor, false);
            Edited();
        }
    }

    void SetSelection(int s, int length) {
        if (s < 0 || s > text.size())
            return;
        if (length > 0) {
            start = s;
            end = int(std::min<qint64>(qint64(s) + length, text.size()));
            cursor = end;
        } else if (length < 0) {
            start = int(std::max<qint64>(qint64(s) + length, 0));
            end = s;
            cursor = start;
        } else {
            start = end = 0;
            cursor = s;
        }
    }

    void SetText(const QString& s) {
        text = s;
        cursor = int(s.size());
        start = end = 0;
        texts = {Of(text)};
        at = 0;
        ever.insert(Of(text));
        recorded = 0;
    }
};

QApplication* g_app = nullptr;


[[noreturn]] void Fail(const QStringList& played, const QString& what, const Model& model, const LineEditor& ours) {
    std::fprintf(stderr, "The line-editing control and the model differ after:\n");
    for (const QString& line : played)
        std::fprintf(stderr, "  %s\n", qPrintable(line));
    std::fprintf(stderr, "in %s:\n  model: text '%s' cursor %d selection %d-%d\n  ours:  text '%s' cursor %d selection %d+%d\n",
                 qPrintable(what), qPrintable(Escaped(model.text)), model.cursor, model.start, model.end,
                 qPrintable(Escaped(ours.text())), ours.cursorPosition(), ours.selectionStart(), ours.selectionLength());
    __builtin_trap();
}

bool Same(const Model& m, const LineEditor& e) {
    const int start = m.HasSelection() ? m.start : -1;
    const int length = m.HasSelection() ? m.end - m.start : 0;
    return e.text() == m.text && e.cursorPosition() == m.cursor && e.selectionStart() == start &&
           e.selectionLength() == length;
}

// A paste long enough to fill the undo budget in a few steps.
QString Huge(Input& in) {
    static const qsizetype kSizes[] = {LineEditorTestAccess::kUndoBudget / 3, LineEditorTestAccess::kUndoBudget / 2 + 7,
                                       LineEditorTestAccess::kUndoBudget + 1, 70000};
    const qsizetype n = kSizes[in.Byte() % std::size(kSizes)];
    QString piece = TypedText(in, 1 + in.Byte() % 3);
    if (piece.isEmpty())
        piece = QStringLiteral("h");
    return piece.repeated(n / piece.size() + 1).left(n);
}

// The control lays out only a stretch of a long text, some thousands of
// code units at the most, and finds a cluster's edges within it: a cluster
// longer than that (a base with hundreds of thousands of marks) is stepped
// over and deleted a stretch at a time. Beyond this length a move or a
// deletion may stop inside the cluster, short of the model's edge.
constexpr qsizetype kClusterBound = 4096;

bool Bounded(const Model& model, const LineEditor& ours, const Model& before, std::uint8_t op) {
    if (before.text.isEmpty())
        return false;
    const int from = before.cursor, to = model.cursor, got = ours.cursorPosition();
    const bool move = op >= 5 && op <= 7;
    if (move && std::abs(to - from) > kClusterBound && ours.text() == model.text)
        return to > from ? got > from && got < to : got < from && got > to;
    if (op == 4 && !before.HasSelection() && before.text.size() - model.text.size() > kClusterBound) {
        // A deletion of part of the cluster after the cursor.
        const qsizetype removed = before.text.size() - ours.text().size();
        return got == from && removed > 0 && ours.text() == QString(before.text).remove(from, removed);
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static int argc = 1;
    static char name[] = "editor_model_fuzzer";
    static char* argv[] = {name, nullptr};
    g_app = new QApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    LineEditor ours;
    ours.resize(200, 30);
    Model model;
    QGuiApplication::clipboard()->clear();
    QStringList played;
    // Texts past some millions of code units would only slow the session.
    constexpr qsizetype kLongest = 3 * LineEditorTestAccess::kUndoBudget;
    for (int step = 0; step < 200 && !in.Empty(); ++step) {
        const int n = int(model.text.size());
        const std::uint8_t op = in.Byte() % 24;
        const Model before = model.text.size() > kClusterBound ? model : Model();
        QString did;
        bool undoing = false, redoing = false;
        const bool could_undo = ours.isUndoAvailable(), could_redo = ours.isRedoAvailable();
        bool edit = false;
        switch (op) {
        case 0: case 1: case 2: {
            const QString s = TypedText(in, in.Byte() % 4);
            did = QStringLiteral("insert '%1'").arg(Escaped(s));
            ours.insert(s);
            edit = model.HasSelection() || !s.isEmpty();
            model.Insert(s);
            break;
        }
        case 3:
            did = QStringLiteral("backspace");
            edit = model.HasSelection() || model.cursor > 0;
            ours.backspace();
            model.Backspace();
            break;
        case 4:
            did = QStringLiteral("del");
            edit = model.HasSelection() || model.cursor < n;
            ours.del();
            model.Delete();
            break;
        case 5: case 6: {
            const bool mark = in.Bit();
            const int steps = int(in.Byte() % 7) - 3;
            did = QStringLiteral("cursorForward %1 %2").arg(mark).arg(steps);
            ours.cursorForward(mark, steps);
            int c = model.cursor;
            for (int i = 0; i < steps; ++i)
                c = model.NextBoundary(c);
            for (int i = 0; i > steps; --i)
                c = model.PreviousBoundary(c);
            model.Move(c, mark);
            break;
        }
        case 7: {
            const bool mark = in.Bit();
            did = QStringLiteral("cursorBackward %1 1").arg(mark);
            ours.cursorBackward(mark, 1);
            model.Move(model.PreviousBoundary(model.cursor), mark);
            break;
        }
        case 8: {
            const bool mark = in.Bit(), forward = in.Bit();
            did = QStringLiteral("cursorWord%1 %2").arg(forward ? "Forward" : "Backward").arg(mark);
            forward ? ours.cursorWordForward(mark) : ours.cursorWordBackward(mark);
            model.Move(forward ? model.NextWord(model.cursor) : model.PreviousWord(model.cursor), mark);
            break;
        }
        case 9: {
            const bool mark = in.Bit(), to_end = in.Bit();
            did = QStringLiteral("%1 %2").arg(to_end ? "end" : "home").arg(mark);
            to_end ? ours.end(mark) : ours.home(mark);
            model.Move(to_end ? n : 0, mark);
            break;
        }
        case 10: case 11: {
            const int s = Position(in, n), length = Position(in, n);
            did = QStringLiteral("setSelection %1 %2").arg(s).arg(length);
            ours.setSelection(s, length);
            model.SetSelection(s, length);
            break;
        }
        case 12: {
            const int p = Position(in, n);
            did = QStringLiteral("setCursorPosition %1").arg(p);
            ours.setCursorPosition(p);
            if (p <= n)
                model.Move(std::max(0, p), false);
            break;
        }
        case 13: {
            const QString s = TypedText(in, in.Byte() % 12);
            did = QStringLiteral("setText '%1'").arg(Escaped(s));
            ours.setText(s);
            model.SetText(s);
            break;
        }
        case 14:
            did = QStringLiteral("selectAll");
            ours.selectAll();
            model.cursor = 0;
            model.start = model.end = 0;
            model.Move(n, true);
            break;
        case 15:
            did = QStringLiteral("deselect");
            ours.deselect();
            model.start = model.end = 0;
            break;
        case 16: {
            const bool mode = in.Bit();
            did = mode ? QStringLiteral("copy") : QStringLiteral("cut");
            const QString selected = model.text.mid(model.start, model.end - model.start);
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            mode ? ours.copy() : ours.cut();
            const QString clip = QGuiApplication::clipboard()->text();
            if (clip != (model.HasSelection() ? selected : QStringLiteral("before")))
                Fail(played << did, QStringLiteral("the clipboard '%1'").arg(Escaped(clip)), model, ours);
            if (!mode && model.HasSelection()) {
                edit = true;
                model.Delete();
            }
            break;
        }
        case 17: {
            // The clipboard holds typed text, or now and then a paste long
            // enough to make the history forget.
            const QString clip = in.Byte() % 16 == 0 && n < kLongest ? Huge(in) : TypedText(in, in.Byte() % 6);
            did = QStringLiteral("paste '%1'").arg(Escaped(clip));
            QGuiApplication::clipboard()->setText(clip);
            edit = !clip.isEmpty() || model.HasSelection();
            ours.paste();
            if (edit)
                model.Insert(clip);
            break;
        }
        case 18:
            did = QStringLiteral("clear");
            edit = n > 0;
            ours.clear();
            if (edit) {
                model.start = 0;
                model.end = n;
                model.RemoveSelection();
                model.Edited();
            }
            break;
        case 19: case 20: case 21:
            did = QStringLiteral("undo");
            undoing = true;
            ours.undo();
            break;
        default:
            did = QStringLiteral("redo");
            redoing = true;
            ours.redo();
            break;
        }
        played << did;

        const qsizetype size_now = ours.text().size();
        const bool within = ours.cursorPosition() >= 0 && ours.cursorPosition() <= size_now &&
                            (!ours.hasSelectedText() ||
                             (ours.selectionStart() >= 0 && ours.selectionStart() + ours.selectionLength() <= size_now));
        if (!within)
            Fail(played, QStringLiteral("the cursor and the selection within the text"), model, ours);

        if (undoing || redoing) {
            const bool could = undoing ? could_undo : could_redo;
            if (!could) {
                if (!Same(model, ours))
                    Fail(played, QStringLiteral("nothing to undo or redo, and nothing changed"), model, ours);
                continue;
            }
            const Seen now = Of(ours.text());
            if (!model.ever.count(now))
                Fail(played, QStringLiteral("a text that never was"), model, ours);
            std::size_t found = model.texts.size();
            if (undoing) {
                for (std::size_t j = model.at; j-- > 0;)
                    if (model.texts[j] == now) {
                        found = j;
                        break;
                    }
            } else {
                for (std::size_t j = model.at + 1; j < model.texts.size(); ++j)
                    if (model.texts[j] == now) {
                        found = j;
                        break;
                    }
            }
            if (found == model.texts.size())
                Fail(played,
                     undoing ? QStringLiteral("an undo giving back a text from before the latest edit")
                             : QStringLiteral("a redo giving back a text undone"),
                     model, ours);
            if (undoing && !ours.isRedoAvailable())
                Fail(played, QStringLiteral("a redo available after an undo"), model, ours);
            // The control's own cursor and selection from here on.
            model.at = found;
            model.text = ours.text();
            model.cursor = ours.cursorPosition();
            model.start = ours.hasSelectedText() ? ours.selectionStart() : 0;
            model.end = ours.hasSelectedText() ? ours.selectionStart() + ours.selectionLength() : 0;
            continue;
        }
        if (!Same(model, ours) && !Bounded(model, ours, before, op))
            Fail(played, QStringLiteral("the text, the cursor and the selection"), model, ours);
        if (!Same(model, ours)) {
            model.text = ours.text();
            model.cursor = ours.cursorPosition();
            model.start = ours.hasSelectedText() ? ours.selectionStart() : 0;
            model.end = ours.hasSelectedText() ? ours.selectionStart() + ours.selectionLength() : 0;
            if (edit) {
                model.texts.back() = Of(model.text);
                model.ever.insert(Of(model.text));
            }
        }
        if (edit && (!ours.isUndoAvailable() || ours.isRedoAvailable()))
            Fail(played, QStringLiteral("the latest edit undoable, and nothing to redo"), model, ours);
        if (model.at > 0 && model.recorded <= quendle::ui::UndoHistory::kBudgetBytes && !ours.isUndoAvailable())
            Fail(played, QStringLiteral("undo available with the history within its budget"), model, ours);
    }
    return 0;
}
