// The line-editing control's core against plain references: the text model
// against a QString edited directly, the undo history against a stack of
// the texts it went through, the stretch's edges against the boundary
// finder, and the recount after a change against a whole count.
#include <QRandomGenerator>
#include <QTextBoundaryFinder>
#include <QtTest>

#include <vector>

#include "common/graphemes_oracle.h"
#include "controls/character_count.h"
#include "editor/core/boundaries.h"
#include "editor/core/direction.h"
#include "editor/core/graphemes.h"
#include "editor/core/text_model.h"
#include "editor/core/undo_history_p.h"

using namespace quendle::ui;
using namespace Qt::StringLiterals;

namespace {

// Alphabets the random texts are drawn from, each a list of pieces.
QStringList Alphabet(const QString& name) {
    if (name == u"ascii")
        return {u"a"_s, u"b"_s, u" "_s, u"."_s, u"\r"_s, u"\n"_s};
    if (name == u"combining")
        return {u"e"_s, u"\u0301"_s, u"\u0308"_s, u"o"_s, u" "_s, u"\u200d"_s};
    if (name == u"emoji")
        return {u"\U0001F469"_s, u"\u200d"_s, u"\U0001F4BB"_s, u"\U0001F3FD"_s, u"\U0001F1E9"_s,
                u"\U0001F1EA"_s, u"x"_s, u" "_s};
    if (name == u"bidi")
        return {u"\u05d0"_s, u"\u05d1"_s, u"\u0627"_s, u"\u0644"_s, u"1"_s, u"2"_s, u"a"_s, u" "_s,
                u"\u2067"_s, u"\u2069"_s, u"-"_s};
    // Thai words, with spaces after some, with none, and among neutral
    // characters after a letter of another script.
    if (name == u"thai")
        return {u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35"_s, u"\u0E15\u0E32"_s, u"\u0E01\u0E25\u0E21"_s,
                u"\u0E15\u0E32\u0E01"_s, u"\u0E25\u0E21"_s, u"\u0E44\u0E17\u0E22"_s, u" "_s};
    if (name == u"thai-no-spaces")
        return {u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35"_s, u"\u0E15\u0E32"_s, u"\u0E01\u0E25\u0E21"_s,
                u"\u0E15\u0E32\u0E01"_s, u"\u0E25\u0E21"_s, u"\u0E44\u0E17\u0E22"_s, u"\u0E31"_s};
    if (name == u"thai-neutrals")
        return {u"\u0E31"_s, u"\u0E2A"_s, u"\u0E44\u0E17\u0E22"_s, u"\u4F60"_s, u"\n"_s, u"\U0001F44D"_s,
                u"\u202E"_s, u"\xD800"_s, u" "_s};
    if (name == u"hangul")
        return {u"\u1100"_s, u"\u1161"_s, u"\u11a8"_s, u"\uac00"_s, u"k"_s};
    if (name == u"indic") // Devanagari, Thai, Khmer, Tamil and Sinhala letters, links and marks, with emoji
        return {u"\u0915"_s, u"\u094d"_s, u"\u0937"_s, u"\u093f"_s, u"\u0e19"_s, u"\u0e49"_s, u"\u0e33"_s,
                u"\u1780"_s, u"\u17d2"_s, u"\u0b95"_s, u"\u0bcd"_s, u"\u0d9a"_s, u"\u0dca"_s, u"\u200d"_s,
                u"\U0001F44B"_s, u"\U0001F3FD"_s, u" "_s, u"\r"_s};
    return {};
}

QString RandomText(QRandomGenerator& random, const QStringList& alphabet, int pieces) {
    QString text;
    for (int i = 0; i < pieces; ++i)
        text += alphabet[random.bounded(int(alphabet.size()))];
    return text;
}

void AddAlphabetRows(std::initializer_list<const char*> names) {
    QTest::addColumn<QString>("alphabet");
    QTest::addColumn<quint32>("seed");
    for (const char* name : names)
        for (quint32 seed : {1u, 2u, 3u})
            QTest::addRow("%s-%u", name, seed) << QString::fromLatin1(name) << seed;
}

// Applies what the history takes back or does again to a text model.
struct ModelTarget : UndoTarget {
    TextModel* model;
    explicit ModelTarget(TextModel* m) : model(m) {}
    void InsertText(int at, const QString& chars) override { model->Replace(at, 0, chars); }
    void RemoveText(int at, int count) override { model->Replace(at, count, QString()); }
};

QString Reversed(QStringView s) {
    QString r = s.toString();
    std::reverse(r.begin(), r.end());
    return r;
}

} // namespace

class tst_EditorCore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Random replacements, the whole text among them, made on the model
    // and on a plain QString: the same text, and each change reports what
    // it took away and how much it put in.
    void modelAgreesWithAPlainString_data() { AddAlphabetRows({"ascii", "combining", "emoji", "bidi"}); }
    void modelAgreesWithAPlainString() {
        QFETCH(QString, alphabet);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const QStringList pieces = Alphabet(alphabet);
        TextModel model;
        QString reference = QStringLiteral("");
        for (int step = 0; step < 400; ++step) {
            const qsizetype at = random.bounded(int(reference.size()) + 1);
            qsizetype count = random.bounded(int(reference.size() - at) + 1);
            const QString with = RandomText(random, pieces, random.bounded(4));
            qsizetype from = at;
            if (step % 50 == 49) { // now and then the whole text
                from = 0;
                count = reference.size();
            }
            const QString removed = reference.mid(from, count);
            reference.replace(from, count, with);
            const TextChange change = model.Replace(from, count, with);
            QCOMPARE(model.text(), reference);
            QCOMPARE(change.at, from);
            QCOMPARE(change.removed, removed);
            QCOMPARE(change.inserted, with.size());
        }
    }

    // A selection made by moving the cursor keeps its other edge as the
    // anchor, whichever way it was made.
    void markingKeepsTheAnchor_data() {
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QList<int>>("moves");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("forward") << 2 << QList<int>{5} << 2 << 5;
        QTest::newRow("backward") << 6 << QList<int>{1} << 1 << 6;
        QTest::newRow("across the anchor") << 4 << QList<int>{7, 1} << 1 << 4;
        QTest::newRow("back to the anchor") << 4 << QList<int>{7, 4} << 4 << 4;
        QTest::newRow("backward then forward") << 5 << QList<int>{2, 8} << 5 << 8;
    }
    void markingKeepsTheAnchor() {
        QFETCH(int, cursor);
        QFETCH(QList<int>, moves);
        QFETCH(int, start);
        QFETCH(int, end);
        TextModel model;
        model.Replace(0, 0, QStringLiteral("0123456789"));
        model.SetCursor(cursor);
        for (int to : moves)
            model.MarkTo(to);
        QCOMPARE(model.selectionStart(), start);
        QCOMPARE(model.selectionEnd(), end);
        QCOMPARE(model.cursor(), moves.last());
        QCOMPARE(model.SelectedText(), model.text().mid(start, end - start));
    }

    // Steps of typing, pasting and removing selections, each pushed on a
    // stack of texts: undo gives the texts back in reverse, redo forwards.
    void historyFollowsASnapshotStack_data() { AddAlphabetRows({"ascii", "emoji"}); }
    void historyFollowsASnapshotStack() {
        QFETCH(QString, alphabet);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const QStringList pieces = Alphabet(alphabet);
        TextModel model;
        UndoHistory history;
        ModelTarget target(&model);
        QStringList snapshots{model.text()};
        for (int step = 0; step < 60; ++step) {
            history.Separate();
            const int size = int(model.size());
            const Caret caret{model.cursor(), 0, 0};
            if (size > 0 && random.bounded(3) == 0) {
                const int start = random.bounded(size);
                const int end = start + 1 + random.bounded(size - start);
                const Caret selected{end, start, end};
                history.Add({UndoHistory::Type::SetSelection, UndoHistory::Side::None, end, start, end, {}}, selected);
                history.Add({UndoHistory::Type::RemoveSelection, UndoHistory::Side::None, end - 1, -1, -1,
                             Reversed(QStringView(model.text()).mid(start, end - start))},
                            selected);
                model.Replace(start, end - start, QString());
                model.SetCursor(start);
            } else {
                const int at = random.bounded(size + 1);
                const QString text = RandomText(random, pieces, 1 + random.bounded(5));
                history.AddInsert(at, text, caret);
                model.Replace(at, 0, text);
                model.SetCursor(at + int(text.size()));
            }
            snapshots << model.text();
        }
        Caret caret;
        for (qsizetype i = snapshots.size() - 2; i >= 0; --i) {
            QVERIFY(history.CanUndo());
            history.Undo(target, caret);
            QCOMPARE(model.text(), snapshots[i]);
        }
        QVERIFY(!history.CanUndo());
        for (qsizetype i = 1; i < snapshots.size(); ++i) {
            QVERIFY(history.CanRedo());
            history.Redo(target, caret);
            QCOMPARE(model.text(), snapshots[i]);
        }
        QVERIFY(!history.CanRedo());
    }

    // Over the budget the oldest steps go, whole, and never the latest:
    // the text is still the one before the latest step after one undo, and
    // the history's count of bytes is the sum of its entries'.
    void historyKeepsToItsBudget_data() {
        QTest::addColumn<int>("piece");
        QTest::addColumn<int>("steps");
        QTest::newRow("many small") << 4096 << 600;
        QTest::newRow("a few large") << int(UndoHistory::kBudget / 3) << 8;
        QTest::newRow("one over the budget") << int(UndoHistory::kBudget + 10) << 3;
    }
    void historyKeepsToItsBudget() {
        QFETCH(int, piece);
        QFETCH(int, steps);
        TextModel model;
        UndoHistory history;
        ModelTarget target(&model);
        QString before;
        qsizetype kept_units = 0;
        for (int step = 0; step < steps; ++step) {
            history.Separate();
            before = model.text();
            const QString text(piece, QChar(u'a' + step % 26));
            history.AddInsert(int(model.size()), text, Caret{int(model.size()), 0, 0});
            model.Replace(model.size(), 0, text);
            qsizetype bytes = 0;
            for (const UndoHistory::Command& command : UndoHistoryTestAccess::Commands(history))
                bytes += command.Bytes();
            QCOMPARE(UndoHistoryTestAccess::Bytes(history), bytes);
            // A step is its insertion and, after the first, the separator
            // before it.
            const qsizetype step_bytes = UndoHistoryTestAccess::Commands(history).back().Bytes() +
                                         (step > 0 ? qsizetype(sizeof(UndoHistory::Command)) : 0);
            QVERIFY2(UndoHistoryTestAccess::Bytes(history) <= std::max(UndoHistory::kBudgetBytes, step_bytes),
                     qPrintable(QString::number(UndoHistoryTestAccess::Bytes(history))));
            // and when something went, what is left is within the trimmed
            // bound, with no step more gone than it needed
            const bool trimmed = UndoHistoryTestAccess::Units(history) < kept_units + piece;
            kept_units = UndoHistoryTestAccess::Units(history);
            if (trimmed) {
                QVERIFY2(UndoHistoryTestAccess::Bytes(history) <= std::max(UndoHistory::kTrimmedBytes, step_bytes),
                         qPrintable(QString::number(UndoHistoryTestAccess::Bytes(history))));
                QVERIFY2(UndoHistoryTestAccess::Bytes(history) + step_bytes > UndoHistory::kTrimmedBytes,
                         qPrintable(QString::number(UndoHistoryTestAccess::Bytes(history))));
            }
            QVERIFY(UndoHistoryTestAccess::Commands(history).front().type != UndoHistory::Type::Separator);
        }
        Caret caret;
        history.Undo(target, caret);
        QCOMPARE(model.text(), before);
        int undone = 1;
        while (history.CanUndo()) {
            history.Undo(target, caret);
            ++undone;
        }
        QVERIFY(undone < steps || qsizetype(piece) * steps * qsizetype(sizeof(QChar)) <= UndoHistory::kBudgetBytes);
        QCOMPARE(model.size() % piece, 0);
    }

    // A paste is recorded after its first character, as a run that takes
    // in the rest: it must count as long as it is, not as the string's
    // doubled room, or a paste of half the budget forgets the steps before.
    void pasteCountsItsOwnLength_data() {
        QTest::addColumn<qsizetype>("units");
        QTest::newRow("half the budget") << UndoHistory::kBudget / 2 + 7;
        QTest::newRow("three quarters") << UndoHistory::kBudget / 4 * 3;
    }
    void pasteCountsItsOwnLength() {
        QFETCH(qsizetype, units);
        TextModel model;
        UndoHistory history;
        ModelTarget target(&model);
        history.AddInsert(0, u"ab", Caret{});
        model.Replace(0, 0, u"ab"_s);
        history.Separate();
        const QString paste(units, QChar(u'p'));
        history.AddInsert(2, paste, Caret{2, 0, 0});
        model.Replace(2, 0, paste);
        const qsizetype records = 3 * (qsizetype(sizeof(UndoHistory::Command)) + qsizetype(sizeof(QArrayData)) + 16);
        QVERIFY2(UndoHistoryTestAccess::Bytes(history) <= units * qsizetype(sizeof(QChar)) + records,
                 qPrintable(QString::number(UndoHistoryTestAccess::Bytes(history))));
        QVERIFY(UndoHistoryTestAccess::MemoryBytes(history) <= units * qsizetype(sizeof(QChar)) + records);
        Caret caret;
        history.Undo(target, caret);
        QCOMPARE(model.text(), u"ab"_s);
        QVERIFY(history.CanUndo());
        history.Undo(target, caret);
        QCOMPARE(model.text(), QString());
    }

    // Where undo and redo stop among the kinds of entry: the edits of the
    // keyboard part where their kind changes, the selection's kinds go with
    // the edit beside them, and a separator closes the step before it.
    // Entries are written one letter each (typing I, backspace R, delete
    // D, selection set s, removed r, removed around the cursor d), '/'
    // separates the next edit, and the history's own entries come back
    // with its separators as S and '|' where a step stops.
    void stepsPartWhereTheKindsSay_data() {
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("steps");
        QTest::newRow("typing") << u"III"_s << u"III"_s;
        QTest::newRow("typing, then a backspace") << u"IIR"_s << u"II|R"_s;
        QTest::newRow("a backspace, then a delete") << u"RD"_s << u"R|D"_s;
        QTest::newRow("a delete, then typing") << u"DI"_s << u"D|I"_s;
        QTest::newRow("separated typing") << u"I/I"_s << u"IS|I"_s;
        QTest::newRow("separated delete") << u"I/D"_s << u"IS|D"_s;
        QTest::newRow("typing over a selection") << u"I/srI"_s << u"IS|srI"_s;
        QTest::newRow("a selection set mid-typing") << u"IsrI"_s << u"IsrI"_s;
        QTest::newRow("a backspace over a selection") << u"I/sR"_s << u"IS|sR"_s;
        QTest::newRow("removed around the cursor") << u"I/sdd"_s << u"IS|sdd"_s;
        QTest::newRow("a backspace after a removed selection") << u"I/srR"_s << u"IS|srR"_s;
        QTest::newRow("a selection removed after typing") << u"Ir/I"_s << u"IrS|I"_s;
    }
    void stepsPartWhereTheKindsSay() {
        QFETCH(QString, added);
        QFETCH(QString, steps);
        using Type = UndoHistory::Type;
        const QHash<QChar, Type> kinds{{u'I', Type::Insert},          {u'R', Type::Remove},
                                       {u'D', Type::Delete},          {u's', Type::SetSelection},
                                       {u'r', Type::RemoveSelection}, {u'd', Type::DeleteSelection},
                                       {u'S', Type::Separator}};
        // Nothing joins: each entry stands ten places from the last, so no
        // run continues, and the target keeps no text.
        struct NoText : UndoTarget {
            void InsertText(int, const QString&) override {}
            void RemoveText(int, int) override {}
        } target;
        UndoHistory history;
        int pos = 0;
        for (QChar letter : added) {
            if (letter == u'/') {
                history.Separate();
                continue;
            }
            QVERIFY(kinds.contains(letter));
            const Type type = kinds[letter];
            const bool selection = type == Type::SetSelection;
            pos += 10;
            history.Add({type, UndoHistory::Side::None, pos, selection ? pos - 5 : -1, selection ? pos : -1,
                         selection ? QString() : u"x"_s},
                        Caret{pos, 0, 0});
        }
        QString entries;
        for (const UndoHistory::Command& command : UndoHistoryTestAccess::Commands(history))
            entries += kinds.key(command.type);
        QCOMPARE(entries, QString(steps).remove(u'|'));
        // The places a step stops at, undoing all and then redoing all.
        auto marked = [&](const QList<int>& stops) {
            QString marks = entries;
            for (qsizetype i = stops.size() - 1; i >= 0; --i)
                if (stops[i] > 0 && stops[i] < entries.size())
                    marks.insert(stops[i], u'|');
            return marks;
        };
        Caret caret;
        QList<int> undone;
        while (history.CanUndo()) {
            history.Undo(target, caret);
            undone.prepend(UndoHistoryTestAccess::State(history));
        }
        QCOMPARE(undone.front(), 0);
        QCOMPARE(marked(undone), steps);
        QList<int> redone;
        while (history.CanRedo()) {
            history.Redo(target, caret);
            redone << UndoHistoryTestAccess::State(history);
        }
        QCOMPARE(redone.back(), int(entries.size()));
        QCOMPARE(marked(redone), steps);
    }

    // The stretch's edges, made safe, never split a character of the text
    // as it is shown (CR LF drawn as two spaces), whichever way it reads.
    void safeEdgesNeverSplitACharacter_data() {
        AddAlphabetRows({"ascii", "combining", "emoji", "bidi", "hangul", "indic"});
    }
    void safeEdgesNeverSplitACharacter() {
        QFETCH(QString, alphabet);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const QString text = RandomText(random, Alphabet(alphabet), 120);
        const std::vector<qsizetype> boundaries = quendle::tests::ShownClusterBoundaries(text);
        auto is_boundary = [&](qsizetype at) {
            return std::binary_search(boundaries.begin(), boundaries.end(), at);
        };
        for (bool right_to_left : {false, true}) {
            for (qsizetype from = 0; from <= text.size(); ++from) {
                for (qsizetype to = from; to <= text.size(); to += 7) {
                    qsizetype f = from, t = to;
                    WidenToSafeEdges(text, right_to_left, text.size(), &f, &t);
                    QVERIFY(f <= from && t >= to);
                    QVERIFY2(is_boundary(f) && is_boundary(t),
                             qPrintable(QStringLiteral("%1..%2 became %3..%4").arg(from).arg(to).arg(f).arg(t)));
                }
            }
        }
    }

    // A lone surrogate decides no direction, as QString reads it; and an
    // edge next to one is no half of a pair.
    void loneSurrogates_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("high, then Arabic") << u"\xD800\u0645"_s;
        QTest::newRow("low, then Hebrew") << u"\xDC00 \u05D0a"_s;
        QTest::newRow("lone high before a pair") << u"\xD800\U0001F44D\u05D0"_s;
        QTest::newRow("a pair, then Latin") << u"\U00010000\u05D0"_s;
    }
    void loneSurrogates() {
        QFETCH(QString, text);
        DirectionTracker direction;
        direction.Find(text);
        QCOMPARE(direction.RightToLeft(), text.isRightToLeft());
        for (qsizetype from = 0; from <= text.size(); ++from) {
            for (qsizetype to = from; to <= text.size(); ++to) {
                qsizetype f = from, t = to;
                KeepPairsWhole(text, &f, &t);
                auto splits = [&](qsizetype at) {
                    return at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate();
                };
                QVERIFY2(!splits(f) && !splits(t) && f >= from - 1 && t <= to + 1,
                         qPrintable(QStringLiteral("%1..%2 became %3..%4").arg(from).arg(to).arg(f).arg(t)));
            }
        }
    }

    // The direction followed through random edits is the one the whole
    // text has.
    void directionFollowsEdits_data() { AddAlphabetRows({"bidi", "ascii"}); }
    void directionFollowsEdits() {
        QFETCH(QString, alphabet);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const QStringList pieces = Alphabet(alphabet);
        TextModel model;
        DirectionTracker direction;
        direction.Find(model.text());
        for (int step = 0; step < 400; ++step) {
            const qsizetype at = random.bounded(int(model.size()) + 1);
            const qsizetype count = random.bounded(std::min<int>(3, int(model.size() - at)) + 1);
            const TextChange change = model.Replace(at, count, RandomText(random, pieces, random.bounded(3)));
            direction.ChangedAt(model.text(), change.at, change.inserted);
            QCOMPARE(direction.RightToLeft(), model.text().isRightToLeft());
        }
    }

    // The count after a change, worked out around it, is the whole text's.
    void recountAgreesWithAWholeCount_data() { AddAlphabetRows({"ascii", "combining", "emoji", "hangul", "indic"}); }
    void recountAgreesWithAWholeCount() {
        QFETCH(QString, alphabet);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const QStringList pieces = Alphabet(alphabet);
        QString text = RandomText(random, pieces, 40);
        qsizetype count = GraphemeCount(text);
        for (int step = 0; step < 300; ++step) {
            const qsizetype at = random.bounded(int(text.size()) + 1);
            const qsizetype removed = random.bounded(std::min<int>(4, int(text.size() - at)) + 1);
            const QString gone = text.mid(at, removed);
            const QString with = RandomText(random, pieces, random.bounded(3));
            text.replace(at, removed, with);
            count = RecountAfterChange(text, count, at, gone, with.size());
            QCOMPARE(count, qsizetype(GraphemeCount(text)));
        }
    }

    // Word moves stop where the stock line edit stops: at separators and
    // after white space.
    void wordMoves_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("previous");
        QTest::newRow("inside a word") << u"one two"_s << 1 << 4 << 0;
        QTest::newRow("at a space") << u"one  two"_s << 3 << 5 << 0;
        QTest::newRow("separators") << u"a.,b c"_s << 1 << 3 << 0;
        QTest::newRow("after separators") << u"a.,b c"_s << 3 << 5 << 1;
        QTest::newRow("control shown as space") << u"ab\u0001cd"_s << 0 << 3 << 0;
        QTest::newRow("at the end") << u"ab cd"_s << 5 << 5 << 3;
    }
    void wordMoves() {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, next);
        QFETCH(int, previous);
        QCOMPARE(NextWordStart(text, from), next);
        QCOMPARE(PreviousWordStart(text, from), previous);
    }
};

QTEST_GUILESS_MAIN(tst_EditorCore)
#include "tst_editorcore.moc"
