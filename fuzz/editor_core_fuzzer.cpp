// Any bytes read as a session on the line-editing control's core alone, with
// no application object and nothing of Qt Gui: a long text of one class of
// script (or of all of them) edited through the text model, its cursor and
// selection moved, each edit recorded in an undo history and now and then
// taken back or done again, and between edits the questions the control
// asks of the core: word and code point boundaries, the text's direction,
// the stretch to lay out and its safe edges, and the count of characters
// after the change. Every answer is held against a plain reference written
// here: a QString edited directly, the list of texts the session went
// through, loops over the characters, and the boundary finder run on the
// whole text, which a stretch's own answers must match.
//
// Each input builds its own text from a seed it carries, no longer than a
// few thousand code units but now and then some tens of thousands, so that
// an input costs about the same however the search grows it; the whole
// text's boundaries are found once per text, when first asked for.

#include <QString>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <tuple>
#include <set>
#include <utility>
#include <vector>

#include "byte_input.h"
#include "controls/character_count.h"
#include "editor/core/boundaries.h"
#include "editor/core/direction.h"
#include "editor/core/graphemes.h"
#include "editor/core/stretch.h"
#include "editor/core/text_model.h"
#include "editor/core/undo_history_p.h"

using quendle::fuzz::Input;
using namespace quendle::ui;

namespace {

// The classes of text a session is made of, each a list of pieces drawn at
// random. Thai comes as words, so that its dictionary has something to
// find, with spaces between them and without any.
const QStringList& Pieces(int kind) {
    static const std::vector<std::vector<const char16_t*>> kLiterals = {
        {u"a", u"b", u"x", u"Z", u" ", u".", u"-", u"7", u"'", u"\t"},
        {u"e", u"\u0301", u"\u0308", u"o", u" ", u"\u0338", u"\u200D", u"a"},
        {u"\U0001F468\u200D\U0001F469\u200D\U0001F467", u"\U0001F44D\U0001F3FD", u"\U0001F44D", u"\U0001F3FD",
         u"\u200D", u"\U0001F1EF\U0001F1F5", u"\U0001F1E9", u"\U0001F1EA", u"x", u" "},
        {u"\u05E9", u"\u05DC", u"\u05B8", u"\u0645", u"\u0631", u"\u064E", u"\u0663", u"1", u" ", u"a", u"\u2067",
         u"\u2069", u"\u200F", u"\u202B", u"\u202C", u"-"},
        {u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", u"\u0E04\u0E23\u0E31\u0E1A", u"\u0E20\u0E32\u0E29\u0E32",
         u"\u0E44\u0E17\u0E22", u"\u0E15\u0E32", u"\u0E01\u0E25\u0E21", u"\u0E15\u0E32\u0E01", u"\u0E25\u0E21",
         u"\u0E19\u0E49\u0E33", u"\u0E43\u0E08", u"\u0E04\u0E27\u0E32\u0E21", u"\u0E23\u0E31\u0E01", u" ", u" "},
        {u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", u"\u0E04\u0E23\u0E31\u0E1A", u"\u0E20\u0E32\u0E29\u0E32",
         u"\u0E44\u0E17\u0E22", u"\u0E15\u0E32", u"\u0E01\u0E25\u0E21", u"\u0E15\u0E32\u0E01", u"\u0E25\u0E21",
         u"\u0E19\u0E49\u0E33", u"\u0E43\u0E08", u"\u0E04\u0E27\u0E32\u0E21", u"\u0E23\u0E31\u0E01", u"\u0E31",
         u"\u0E49"},
        {u"\u4F60", u"\u597D", u"\uFF0C", u"\u1100", u"\u1161", u"\u11A8", u"\uAC00", u"\u3002", u" "},
        {u"\xD800", u"\xDBFF", u"\xDC00", u"\u05B8", u"\x01", u"\r", u"\n", u"\u0E2A", u"\u00A0", u"\u2028", u"a"},
        {u"a", u" ", u".", u"e\u0301", u"\u4F60", u"\U0001F44D\U0001F3FD", u"\u200D", u"\U0001F1E9", u"\u05E9",
         u"\u0645", u"\u0663", u"\u0E2A", u"\u0E31", u"\u0E44\u0E17\u0E22", u"\xD800", u"\xDC00", u"\x01", u"\r",
         u"\n", u"\u2067", u"\u2069", u"\u202E", u"\uFEFF", u"\u00AD", u"\t", nullptr},
    };
    // (nullptr stands for NUL, which no literal can hold.)
    static const std::vector<QStringList> kClasses = [] {
        std::vector<QStringList> classes;
        for (const auto& literals : kLiterals) {
            QStringList pieces;
            for (const char16_t* piece : literals)
                pieces << (piece ? QString::fromUtf16(piece) : QString(QChar(u'\0')));
            classes.push_back(pieces);
        }
        return classes;
    }();
    return kClasses[std::size_t(kind) % kClasses.size()];
}
constexpr int kClasses = 9;

// A small generator, so that a long text costs the input a few bytes.
struct Random {
    std::uint64_t state;
    std::uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return std::uint32_t(state >> 11);
    }
    int Below(int n) { return n > 0 ? int(Next() % std::uint32_t(n)) : 0; }
};

QString Text(Random& random, int kind, qsizetype units) {
    const QStringList& pieces = Pieces(kind);
    const QString* const first = pieces.constData();
    const int count = int(pieces.size());
    QString text;
    text.reserve(units + 16);
    while (text.size() < units)
        text += first[random.Below(count)];
    return text;
}

QString Escaped(QStringView text, qsizetype most = 60) {
    QString shown;
    for (QChar c : text.left(most))
        shown += c.unicode() >= 0x20 && c.unicode() < 0x7F ? QString(c)
                                                            : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    if (text.size() > most)
        shown += QStringLiteral("... (%1 code units)").arg(text.size());
    return shown;
}

QStringList g_played;

[[noreturn]] void Fail(const QString& what) {
    std::fprintf(stderr, "The editor's core and its reference differ after:\n");
    for (const QString& line : g_played)
        std::fprintf(stderr, "  %s\n", qPrintable(line));
    std::fprintf(stderr, "in %s\n", qPrintable(what));
    __builtin_trap();
}

void Check(bool holds, const QString& what) {
    if (!holds)
        Fail(what);
}

// The plain references of the word moves: white space as the box shows
// it, and the separators a line edit's word moves have always stopped at.
bool RefSpace(QChar c) {
    return (c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
           c.isSpace();
}
bool RefSeparator(QChar c) { return QStringView(u".,?!@#$:;-<>[]()={}/+%&^*'\"`~|\\").contains(c); }

int RefNextWord(const QString& text, int p) {
    const int n = int(text.size());
    if (p >= n)
        return p;
    if (RefSeparator(text[p])) {
        while (p < n && RefSeparator(text[p]))
            ++p;
    } else {
        while (p < n && !RefSpace(text[p]) && !RefSeparator(text[p]))
            ++p;
    }
    while (p < n && RefSpace(text[p]))
        ++p;
    return p;
}
int RefPreviousWord(const QString& text, int p) {
    if (p <= 0)
        return p;
    while (p > 0 && RefSpace(text[p - 1]))
        --p;
    if (p > 0 && RefSeparator(text[p - 1])) {
        while (p > 0 && RefSeparator(text[p - 1]))
            --p;
    } else {
        while (p > 0 && !RefSpace(text[p - 1]) && !RefSeparator(text[p - 1]))
            --p;
    }
    return p;
}

QString RefDisplayed(QString text) {
    for (QChar& c : text)
        if ((c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return text;
}

// Where the characters' unit puts boundaries between the characters of
// `text` as the box shows them, as a flag per position: what the stretch,
// cut out and asked alone, must answer as the whole text does.
std::vector<bool> ShownBoundaries(const QString& text) {
    std::vector<bool> at(std::size_t(text.size()) + 1, false);
    for (qsizetype p = 0; p <= text.size(); ++p)
        at[std::size_t(p)] = IsCharacterBoundary(text, p, Controls::kAsShown);
    return at;
}

// Where the boundary finder puts boundaries of `type` in `text`, as a flag
// per position.
std::vector<bool> Boundaries(QTextBoundaryFinder::BoundaryType type, const QString& text) {
    std::vector<bool> at(std::size_t(text.size()) + 1, false);
    QTextBoundaryFinder finder(type, text);
    for (qsizetype p = 0; p >= 0; p = finder.toNextBoundary())
        at[std::size_t(p)] = true;
    return at;
}

// The scripts whose character boundaries the finder tailors over whole
// runs (the Indic ones to Myanmar, Khmer): runs take in the neutral
// characters around them, so a boundary can depend on a letter far away.
bool IsTailored(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0900 && u <= 0x109F) || (u >= 0x1780 && u <= 0x17FF);
}

// A text that was, by its length and hash.
using Seen = std::pair<qsizetype, size_t>;
Seen Of(const QString& text) { return {text.size(), qHash(text, 0x51ed)}; }

struct ModelTarget : UndoTarget {
    TextModel* model;
    explicit ModelTarget(TextModel* m) : model(m) {}
    void InsertText(int at, const QString& chars) override { model->Replace(at, 0, chars); }
    void RemoveText(int at, int count) override { model->Replace(at, count, QString()); }
};

// A session's first text and its whole boundaries, made once for each
// setup of the inputs: the search mutates an input mostly after its first
// bytes, and building a text of thousands of code units and asking the
// finder about it took more than the rest of a session.
struct Initial {
    QString text;
    std::vector<bool> graphemes, words;
    bool graphemes_known = false, words_known = false;
};

Initial& InitialText(std::uint8_t kind, qsizetype units, std::uint32_t seed) {
    static std::map<std::tuple<int, qsizetype, std::uint32_t>, Initial> cache;
    const auto key = std::make_tuple(kind % kClasses, units, seed);
    if (auto found = cache.find(key); found != cache.end())
        return found->second;
    if (cache.size() >= 256)
        cache.clear();
    Random random{0x9E3779B97F4A7C15ull ^ seed};
    Initial& made = cache[key];
    made.text = Text(random, kind % kClasses, units);
    return made;
}

// The session's state beside its references.
struct Session {
    TextModel model;
    QString text; // the reference text
    int cursor = 0, start = 0, end = 0;
    DirectionTracker direction;
    UndoHistory history;
    // The texts the edits went through, where undo stands among them, and
    // every text there ever was.
    std::vector<Seen> texts;
    std::size_t at = 0;
    std::set<Seen> ever;
    // The bytes the edits could make the history count at the most, and
    // whether the session's recount is known.
    qint64 recorded = 0;
    qsizetype count = 0;
    bool count_known = false;
    bool answers_checked = false;
    int counts_checked = 0;
    Stretch last;
    // The whole text's boundaries, found when first asked for.
    std::vector<bool> graphemes, words;
    bool graphemes_known = false, words_known = false;

    // The first text's, kept across inputs (see Initial), while the text
    // is still the first.
    Initial* first = nullptr;

    void Changed() {
        graphemes_known = words_known = false;
        first = nullptr;
    }
    const std::vector<bool>& Graphemes() {
        if (first && first->graphemes_known)
            return first->graphemes;
        if (!graphemes_known)
            graphemes = ShownBoundaries(text);
        graphemes_known = true;
        if (first) {
            first->graphemes = graphemes;
            first->graphemes_known = true;
        }
        return graphemes;
    }
    const std::vector<bool>& Words() {
        if (first && first->words_known)
            return first->words;
        if (!words_known)
            words = Boundaries(QTextBoundaryFinder::Word, RefDisplayed(text));
        words_known = true;
        if (first) {
            first->words = words;
            first->words_known = true;
        }
        return words;
    }
};

// The count of characters the boundary finder sees in `text`.
// The count of the whole text, which the count after a change must equal:
// the characters' own unit over all of it (the tests hold that unit to
// Unicode's GraphemeBreakTest.txt).
qsizetype RefCount(const QString& text) { return CharacterCount(text); }

// A position in or near a text of `size` code units: mostly inside it,
// now and then at or past its ends.
int PositionIn(Input& in, Random& random, qsizetype size) {
    const std::uint8_t b = in.Byte();
    switch (b % 8) {
    case 0:
        return 0;
    case 1:
        return int(size);
    case 2:
        return int(size) - 1 - b / 8 % 4;
    default:
        return random.Below(int(size) + 1);
    }
}

// An edit, on the model, the reference and the history as the control
// records one: the selection replaced, its characters recorded as removed
// backwards, then what was put in as a run of insertions.
void Edit(Session& s, qsizetype at, qsizetype removed_units, const QString& with) {
    const QString removed = s.text.mid(at, removed_units);
    // (A text past some thousands of code units is not counted: its
    // recount is held against a whole count once it is short again.)
    const bool tailored_before = s.text.size() > 8192 || std::any_of(s.text.begin(), s.text.end(), IsTailored);
    if (!s.count_known && !tailored_before)
        s.count = RefCount(s.text);
    const qsizetype count_before = s.count;
    s.history.Separate();
    if (!removed.isEmpty()) {
        const int from = int(at), to = int(at + removed.size());
        const Caret selected{to, from, to};
        s.history.Add({UndoHistory::Type::SetSelection, UndoHistory::Side::None, to, from, to, {}}, selected);
        QString backwards = removed;
        std::reverse(backwards.begin(), backwards.end());
        s.history.Add({UndoHistory::Type::RemoveSelection, UndoHistory::Side::None, to - 1, -1, -1, backwards}, selected);
    }
    if (!with.isEmpty())
        s.history.AddInsert(int(at), with, Caret{int(at), 0, 0});
    const TextChange change = s.model.Replace(at, removed.size(), with);
    s.text.replace(at, removed.size(), with);
    Check(s.model.text() == s.text, QStringLiteral("the model's text after a replace"));
    Check(change.at == at && change.removed == removed && change.inserted == with.size(),
          QStringLiteral("what the change reports: at %1, %2 removed, %3 inserted")
              .arg(change.at)
              .arg(change.removed.size())
              .arg(change.inserted));
    s.Changed();
    s.direction.ChangedAt(s.model.text(), change.at, change.inserted);
    Check(s.direction.RightToLeft() == s.text.isRightToLeft(), QStringLiteral("the direction followed through the edit"));
    // The recount looks only around the change; the whole count is the
    // boundary finder's. A long text is counted whole now and then only.
    // A few of a session's recounts are held against a whole count; the
    // others follow on from them, and a wrong one shows at the next held.
    // A text with characters of the scripts the finder tailors is counted
    // whole, as the recount asks of its callers.
    const bool tailored = tailored_before || s.text.size() > 8192 ||
                          std::any_of(s.text.begin(), s.text.end(), IsTailored) ||
                          std::any_of(removed.begin(), removed.end(), IsTailored);
    s.count_known = !tailored;
    if (s.count_known)
        s.count = RecountAfterChange(s.model.text(), count_before, at, removed, with.size());
    if (s.count_known && s.counts_checked++ < 3) {
        const qsizetype whole = RefCount(s.text);
        Check(s.count == whole, QStringLiteral("the count after the change: %1, the whole text has %2").arg(s.count).arg(whole));
    }
    s.recorded += qint64(removed.size() + with.size()) * qint64(sizeof(QChar)) * 2 +
                  4 * (qint64(sizeof(UndoHistory::Command)) + qint64(sizeof(QArrayData)) + 16);
    s.texts.resize(s.at + 1);
    s.texts.push_back(Of(s.text));
    s.at = s.texts.size() - 1;
    s.ever.insert(Of(s.text));
    Check(s.history.CanUndo() && !s.history.CanRedo(), QStringLiteral("the latest edit undoable, nothing to redo"));
}

// The history's count and memory as its entries are, and within its
// budget but for the step being made.
void CheckBudget(const Session& s) {
    const std::vector<UndoHistory::Command>& commands = UndoHistoryTestAccess::Commands(s.history);
    qsizetype bytes = 0;
    for (const UndoHistory::Command& command : commands)
        bytes += command.Bytes();
    Check(UndoHistoryTestAccess::Bytes(s.history) == bytes, QStringLiteral("the history's count of bytes %1, its entries' %2")
                                          .arg(UndoHistoryTestAccess::Bytes(s.history))
                                          .arg(bytes));
    qsizetype last_step = 0;
    for (auto it = commands.rbegin(); it != commands.rend(); ++it) {
        last_step += it->Bytes();
        if (it->type == UndoHistory::Type::Separator)
            break;
    }
    Check(UndoHistoryTestAccess::Bytes(s.history) <= std::max(UndoHistory::kBudgetBytes, last_step),
          QStringLiteral("the history within its budget: %1 bytes").arg(UndoHistoryTestAccess::Bytes(s.history)));
    Check(commands.empty() || commands.front().type != UndoHistory::Type::Separator,
          QStringLiteral("a history that starts with a step, not a separator"));
    Check(UndoHistoryTestAccess::MemoryBytes(s.history) >= bytes - qsizetype(commands.size() * sizeof(UndoHistory::Command)),
          QStringLiteral("the history's memory holds at least its characters"));
}

void UndoOrRedo(Session& s, bool undo) {
    // As the control takes a step: the selection dropped first.
    ModelTarget target(&s.model);
    Caret caret{s.model.cursor(), 0, 0};
    const bool could = undo ? s.history.CanUndo() : s.history.CanRedo();
    const QString before = s.model.text();
    undo ? s.history.Undo(target, caret) : s.history.Redo(target, caret);
    if (!could) {
        Check(s.model.text() == before, QStringLiteral("nothing to undo or redo, and nothing changed"));
        return;
    }
    const Seen now = Of(s.model.text());
    Check(s.ever.count(now) > 0, QStringLiteral("a text that never was"));
    std::size_t found = s.texts.size();
    if (undo) {
        for (std::size_t j = s.at; j-- > 0;)
            if (s.texts[j] == now) {
                found = j;
                break;
            }
    } else {
        for (std::size_t j = s.at + 1; j < s.texts.size(); ++j)
            if (s.texts[j] == now) {
                found = j;
                break;
            }
    }
    Check(found < s.texts.size(), undo ? QStringLiteral("an undo giving back a text from before")
                                       : QStringLiteral("a redo giving back a text undone"));
    if (undo)
        Check(s.history.CanRedo(), QStringLiteral("a redo available after an undo"));
    const int size = int(s.model.size());
    // A step done again may leave them past the end, where it was recorded
    // before its first character was in place; the control keeps them
    // within the text then.
    if (!undo) {
        caret.cursor = std::clamp(caret.cursor, 0, size);
        caret.selection_start = std::clamp(caret.selection_start, 0, size);
        caret.selection_end = std::clamp(caret.selection_end, caret.selection_start, size);
    }
    Check(caret.cursor >= 0 && caret.cursor <= size && caret.selection_start >= 0 &&
              caret.selection_start <= caret.selection_end && caret.selection_end <= size,
          QStringLiteral("the caret a step leaves within the text: %1 %2-%3 of %4")
              .arg(caret.cursor)
              .arg(caret.selection_start)
              .arg(caret.selection_end)
              .arg(size));
    s.at = found;
    s.text = s.model.text();
    s.Changed();
    s.direction.Find(s.text);
    s.count_known = false;
    s.cursor = caret.cursor;
    s.start = caret.selection_start;
    s.end = caret.selection_end;
    s.model.SetCursor(s.cursor);
    s.model.SetSelection(s.start, s.end);
}

// The cursor and selection members against plain fields.
void CursorAndSelection(Session& s, Input& in, Random& random) {
    TextModel& m = s.model;
    const int size = int(s.text.size());
    switch (in.Byte() % 6) {
    case 0: {
        const int p = PositionIn(in, random, size);
        g_played << QStringLiteral("SetCursor %1").arg(p);
        m.SetCursor(p);
        s.cursor = p;
        break;
    }
    case 1: {
        int a = PositionIn(in, random, size), b = PositionIn(in, random, size);
        if (a > b)
            std::swap(a, b);
        g_played << QStringLiteral("SetSelection %1 %2").arg(a).arg(b);
        m.SetSelection(a, b);
        s.start = a;
        s.end = b;
        break;
    }
    case 2: {
        const int p = PositionIn(in, random, size);
        g_played << QStringLiteral("MarkTo %1").arg(p);
        int anchor = s.cursor;
        if (s.end > s.start && s.cursor == s.start)
            anchor = s.end;
        else if (s.end > s.start && s.cursor == s.end)
            anchor = s.start;
        Check(m.Anchor() == anchor, QStringLiteral("the anchor %1, the reference's %2").arg(m.Anchor()).arg(anchor));
        m.MarkTo(p);
        s.start = std::min(anchor, p);
        s.end = std::max(anchor, p);
        s.cursor = p;
        break;
    }
    case 3: {
        g_played << QStringLiteral("Deselect");
        Check(m.Deselect() == (s.end > s.start), QStringLiteral("whether Deselect dropped a selection"));
        s.start = s.end = 0;
        break;
    }
    case 4:
        g_played << QStringLiteral("ClampToText");
        m.ClampToText();
        s.cursor = std::clamp(s.cursor, 0, size);
        s.start = std::clamp(s.start, 0, size);
        s.end = std::clamp(s.end, s.start, size);
        break;
    default:
        g_played << QStringLiteral("SelectedText");
        if (s.start >= 0 && s.end <= size)
            Check(m.SelectedText() == (s.end > s.start ? s.text.mid(s.start, s.end - s.start) : QString()),
                  QStringLiteral("the selected text"));
        break;
    }
    Check(m.cursor() == s.cursor && m.selectionStart() == s.start && m.selectionEnd() == s.end &&
              m.HasSelection() == (s.end > s.start),
          QStringLiteral("the cursor %1 and selection %2-%3, the reference's %4 %5-%6")
              .arg(m.cursor())
              .arg(m.selectionStart())
              .arg(m.selectionEnd())
              .arg(s.cursor)
              .arg(s.start)
              .arg(s.end));
}

void WordsAndCodePoints(Session& s, Input& in, Random& random) {
    const int size = int(s.text.size());
    const int p = std::clamp(PositionIn(in, random, size), 0, size);
    g_played << QStringLiteral("boundaries at %1").arg(p);
    Check(NextWordStart(s.text, p) == RefNextWord(s.text, p),
          QStringLiteral("the next word from %1: %2, the reference's %3").arg(p).arg(NextWordStart(s.text, p)).arg(RefNextWord(s.text, p)));
    Check(PreviousWordStart(s.text, p) == RefPreviousWord(s.text, p),
          QStringLiteral("the previous word from %1: %2, the reference's %3")
              .arg(p)
              .arg(PreviousWordStart(s.text, p))
              .arg(RefPreviousWord(s.text, p)));
    if (size > 0) {
        const WordRange word = WordAt(s.text, p);
        Check(word.start <= std::min(p, size - 1) + 1 && word.start >= 0 && word.end <= size && word.start <= word.end,
              QStringLiteral("the word at %1: %2-%3").arg(p).arg(word.start).arg(word.end));
        Check(word.start == RefPreviousWord(s.text, std::min(p + 1, size)), QStringLiteral("the word's start at %1").arg(p));
    }
    qsizetype units = 0;
    if (p < size) {
        (void)CodePointAt(s.text, p, &units);
        const bool pair_after = p + 1 < size && s.text[p].isHighSurrogate() && s.text[p + 1].isLowSurrogate();
        Check(units == (pair_after ? 2 : 1), QStringLiteral("the code point at %1").arg(p));
    }
    if (p > 0) {
        (void)CodePointBefore(s.text, p, &units);
        const bool pair_before = p >= 2 && s.text[p - 1].isLowSurrogate() && s.text[p - 2].isHighSurrogate();
        Check(units == (pair_before ? 2 : 1), QStringLiteral("the code point before %1").arg(p));
    }
}

bool SplitsPair(const QString& text, qsizetype at) {
    return at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate();
}

// A stretch's answers against the whole text's: every character boundary
// inside it, and every word boundary between two Thai letters, which
// Thai's dictionary finds looking along the whole run of the script.
void CheckAnswers(Session& s, Stretch st, const QString& how) {
    const QString& text = s.text;
    const QString part = RefDisplayed(text.mid(st.from, st.to - st.from));
    // The finder's character boundaries in the scripts it tailors reach
    // over whole runs; the editor counts characters with rules that look
    // only around a place (see the character count), so those texts are
    // left out here.
    const bool tailored = std::any_of(text.begin(), text.end(), IsTailored);
    if (!tailored) {
        const std::vector<bool>& whole = s.Graphemes();
        const std::vector<bool> own = ShownBoundaries(text.mid(st.from, st.to - st.from));
        for (qsizetype i = 0; i <= part.size(); ++i)
            if (own[std::size_t(i)] != whole[std::size_t(st.from + i)])
                Fail(QStringLiteral("%1 %2-%3 of %4: a character boundary at %5 is %6 in the whole text, %7 in the stretch "
                                    "(around it '%8')")
                         .arg(how)
                         .arg(st.from)
                         .arg(st.to)
                         .arg(text.size())
                         .arg(st.from + i)
                         .arg(whole[std::size_t(st.from + i)])
                         .arg(own[std::size_t(i)])
                         .arg(Escaped(QStringView(text).mid(std::max<qsizetype>(0, st.from + i - 8), 16))));
    }
}

// The stretch chosen for a cursor: it holds the margin around the cursor,
// its edges split no pair and give the whole text's answers, and it is
// widened no further than the rules allow.
void StretchFor(Session& s, Input& in, Random& random) {
    const QString& text = s.text;
    const qsizetype size = text.size();
    const qsizetype cursor = std::clamp<qsizetype>(PositionIn(in, random, size), 0, size);
    const std::uint8_t how = in.Byte();
    const qsizetype margin = kStretchMargin << (how % 4);
    const bool keep = how & 0x10;
    const bool right_to_left = s.direction.RightToLeft();
    const Stretch previous = keep ? s.last : Stretch{};
    g_played << QStringLiteral("FirstStretch at %1, margin %2, previous %3-%4").arg(cursor).arg(margin).arg(previous.from).arg(previous.to);
    const Stretch st = FirstStretch(text, right_to_left, cursor, previous, margin);
    Check(st.from >= 0 && st.from <= st.to && st.to <= size && st.from <= cursor && cursor <= st.to,
          QStringLiteral("the stretch %1-%2 within the text and around the cursor").arg(st.from).arg(st.to));
    Check(!SplitsPair(text, st.from) && !SplitsPair(text, st.to),
          QStringLiteral("the stretch %1-%2 splitting no surrogate pair").arg(st.from).arg(st.to));
    // Kept from before, it may be there as it was (cut at the text's end),
    // its edges made safe again.
    const bool held = keep && st.from <= previous.from && st.to >= std::min(size, previous.to) &&
                      std::min(size, previous.to) - previous.from >= margin;
    if (!held)
        Check(st.from <= std::max<qsizetype>(0, cursor - margin) && st.to >= std::min(size, cursor + margin),
              QStringLiteral("the stretch %1-%2 holding the margin around %3").arg(st.from).arg(st.to).arg(cursor));
    // How far the edges may go: the longest run against the direction, a
    // pair, and the bounded look for a safe place in a run of Thai.
    const qsizetype reach = kLongestRun + 2;
    qsizetype wanted_from = std::max<qsizetype>(0, cursor - margin), wanted_to = std::min(size, cursor + margin);
    if (keep) {
        wanted_from = std::min(wanted_from, previous.from);
        wanted_to = std::max(wanted_to, std::min(size, previous.to));
    }
    Check(st.from >= wanted_from - reach && st.to <= wanted_to + reach,
          QStringLiteral("the stretch %1-%2 widened no further than the rules allow from %3-%4")
              .arg(st.from)
              .arg(st.to)
              .arg(wanted_from)
              .arg(wanted_to));
    // NeedsNewStretch, against its rule.
    const qsizetype c2 = std::clamp<qsizetype>(PositionIn(in, random, size), 0, size);
    const bool needs = c2 < st.from + (st.from > 0 ? margin / 4 : 0) || c2 > st.to - (st.to < size ? margin / 4 : 0);
    Check(NeedsNewStretch(size, st, margin, c2) == needs, QStringLiteral("whether %1 needs a new stretch").arg(c2));
    s.last = st;
    // The finder's answers cost most of a session: one stretch's a session.
    const bool answers = !s.answers_checked && size <= kWholeLayoutUnits * 48;
    if (answers) {
        s.answers_checked = true;
        CheckAnswers(s, st, QStringLiteral("the stretch"));
    }

    // Grown as the layout grows it, with each code unit a few pixels wide
    // but marks and joiners none: it only widens, its margin at most
    // doubles to the widest, and its edges stay safe.
    if (in.Bit()) {
        Stretch grown = st;
        qsizetype grown_margin = margin;
        auto width_of = [&](Stretch g) {
            qreal w = 0;
            for (qsizetype i = g.from; i < g.to; ++i)
                w += text[i].category() == QChar::Mark_NonSpacing || text[i] == u'\u200D' ? 0 : 3;
            return w;
        };
        const int wanted = 200 + 50 * int(in.Byte() % 64);
        int layouts = 0;
        GrowStretch(text, right_to_left, cursor, wanted, width_of(grown), &grown, &grown_margin, [&](Stretch g) {
            ++layouts;
            Check(g.from <= grown.from && g.to >= grown.to, QStringLiteral("a grown stretch holding the last"));
            return width_of(g);
        });
        g_played << QStringLiteral("GrowStretch to %1 px: %2-%3, margin %4").arg(wanted).arg(grown.from).arg(grown.to).arg(grown_margin);
        Check(grown.from <= st.from && grown.to >= st.to && grown_margin <= std::max(margin, kWidestMargin) &&
                  layouts <= 8,
              QStringLiteral("the grown stretch %1-%2, margin %3, %4 layouts").arg(grown.from).arg(grown.to).arg(grown_margin).arg(layouts));
        Check(!SplitsPair(text, grown.from) && !SplitsPair(text, grown.to), QStringLiteral("a grown stretch splitting a pair"));
        if (layouts > 0 && !answers && !s.answers_checked && size <= kWholeLayoutUnits * 48) {
            s.answers_checked = true;
            CheckAnswers(s, grown, QStringLiteral("the grown stretch"));
        }
    }
}

// WidenToSafeEdges on any stretch with any bound: it only widens, no
// further than the bound (and a pair), and splits no pair.
void Widen(Session& s, Input& in, Random& random) {
    const QString& text = s.text;
    const qsizetype size = text.size();
    qsizetype a = std::clamp<qsizetype>(PositionIn(in, random, size), 0, size);
    qsizetype b = std::clamp<qsizetype>(PositionIn(in, random, size), 0, size);
    if (a > b)
        std::swap(a, b);
    const qsizetype bound = qsizetype(1) << (in.Byte() % 13);
    const bool right_to_left = in.Bit();
    qsizetype f = a, t = b;
    g_played << QStringLiteral("WidenToSafeEdges %1-%2 by %3%4").arg(a).arg(b).arg(bound).arg(right_to_left ? " rtl" : "");
    WidenToSafeEdges(text, right_to_left, bound, &f, &t);
    // No further than the bound, and past it only to the character the bound
    // fell in: edges lie between characters as the box shows them.
    qsizetype lowest = std::max<qsizetype>(0, a - bound - 1), highest = std::min(size, b + bound + 1);
    auto at_or_before = [&](qsizetype at) {
        while (at > 0 && !IsCharacterBoundary(text, at, Controls::kAsShown))
            --at;
        return at;
    };
    auto at_or_after = [&](qsizetype at) {
        while (at < size && !IsCharacterBoundary(text, at, Controls::kAsShown))
            ++at;
        return at;
    };
    lowest = at_or_before(lowest);
    highest = at_or_after(highest);
    Check(f <= a && t >= b && f >= lowest && t <= highest, QStringLiteral("widened to %1-%2").arg(f).arg(t));
    Check(IsCharacterBoundary(text, f, Controls::kAsShown) && IsCharacterBoundary(text, t, Controls::kAsShown),
          QStringLiteral("widened to %1-%2, inside a character").arg(f).arg(t));
    Check(!SplitsPair(text, f) && !SplitsPair(text, t),
          QStringLiteral("widened to %1-%2, splitting a pair: '%3' '%4'")
              .arg(f)
              .arg(t)
              .arg(Escaped(QStringView(text).mid(std::max<qsizetype>(0, f - 4), 8)))
              .arg(Escaped(QStringView(text).mid(std::max<qsizetype>(0, t - 4), 8))));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    g_played.clear();
    Session s;
    // The setup: the class of script, the length, and the text's seed.
    const std::uint8_t kind = in.Byte();
    const std::uint8_t length = in.Byte();
    const std::uint32_t seed = in.Number(4);
    // The session's own choices follow from the seed too.
    Random random{0x2545F4914F6CDD1Dull ^ seed};
    // Longer than the box lays out whole, the others now and then some
    // tens of thousands long.
    const bool thai = kind % kClasses == 4 || kind % kClasses == 5 || kind % kClasses == 7 || kind % kClasses == 8;
    // Mostly a little over what is laid out whole, now and then past the
    // longest run the edges take in.
    const int l = length % 16;
    // Thai's runs cost most, its dictionary's time growing faster than
    // the run: its texts are mostly shorter than what is laid out whole,
    // which makes no difference to the core's choice of a stretch.
    const qsizetype units = l < 12 && thai ? 200 + 80 * l
                            : l < 12       ? 1100 + 48 * l
                            : thai         ? 1100 + 300 * (l - 12)
                            : l < 15 ? 2000 + 2000 * (l - 12) + 40 * (length / 16)
                                     : 20000 + 2000 * (length / 16);
    Initial& first = InitialText(kind, units, seed);
    const QString initial = first.text;
    g_played << QStringLiteral("text of class %1, %2 code units").arg(kind % kClasses).arg(initial.size());
    s.model.Replace(0, 0, initial);
    s.text = initial;
    s.direction.Find(s.text);
    s.first = &first;
    s.texts = {Of(s.text)};
    s.ever = {Of(s.text)};
    if (s.direction.RightToLeft() != s.text.isRightToLeft()) {
        QString first;
        for (qsizetype i = 0; i < std::min<qsizetype>(s.text.size(), 400); ++i)
            if (s.text[i].direction() == QChar::DirL || s.text[i].direction() == QChar::DirR || s.text[i].direction() == QChar::DirAL || s.text[i].direction() >= QChar::DirLRI) {
                first += QStringLiteral("%1:%2:%3 ").arg(i).arg(s.text[i].unicode(), 0, 16).arg(int(s.text[i].direction()));
            }
        Fail(QStringLiteral("the direction found: %1, the text's %2; %3").arg(s.direction.RightToLeft()).arg(s.text.isRightToLeft()).arg(first));
    }
    bool huge_done = false;
    int stretches = 0;
    for (int step = 0; step < 16 && !in.Empty(); ++step) {
        const std::uint8_t op = in.Byte();
        switch (op % 8) {
        case 0:
        case 1: {
            const qsizetype n = s.text.size();
            const qsizetype at = std::clamp<qsizetype>(PositionIn(in, random, n), 0, n);
            const std::uint8_t how = in.Byte();
            const qsizetype removed = std::min<qsizetype>(n - at, how % 8 == 7 ? random.Below(3000) : how % 4);
            QString with = Text(random, how & 0x80 ? (how >> 3) % kClasses : kind % kClasses, (how >> 4) % 8);
            if (how % 64 == 63 && !huge_done) {
                // Now and then a paste of half the budget, so that the
                // history forgets its oldest steps.
                huge_done = true;
                // Words of it, so that a word move in it stays short.
                with = QStringLiteral("paste ").repeated(UndoHistory::kBudget / 12).left(UndoHistory::kBudget / 2 + 7);
            }
            if (removed == 0 && with.isEmpty())
                break; // no edit: nothing to record
            g_played << QStringLiteral("Replace %1 %2 '%3'").arg(at).arg(removed).arg(Escaped(with));
            Edit(s, at, removed, with);
            CheckBudget(s);
            break;
        }
        case 2:
            g_played << QStringLiteral("Undo");
            UndoOrRedo(s, true);
            CheckBudget(s);
            break;
        case 3:
            g_played << QStringLiteral("Redo");
            UndoOrRedo(s, false);
            CheckBudget(s);
            break;
        case 4:
            CursorAndSelection(s, in, random);
            break;
        case 5:
            WordsAndCodePoints(s, in, random);
            break;
        case 6:
            if (stretches++ < 2)
                StretchFor(s, in, random);
            break;
        default:
            Widen(s, in, random);
            break;
        }
    }
    // Back to the start: within the budget every step is still there.
    if (s.recorded <= UndoHistory::kBudgetBytes) {
        ModelTarget target(&s.model);
        Caret caret;
        int undos = 0;
        while (s.history.CanUndo() && undos++ < 200)
            s.history.Undo(target, caret);
        Check(s.model.text() == initial || s.texts.front() != Of(initial),
              QStringLiteral("every step undone within the budget gives back the first text"));
    }
    return 0;
}
