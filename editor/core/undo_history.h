#pragma once

// The undo history: edits kept as runs of text rather than an entry per
// character, within a budget of memory, and taken back or done again step
// by step.

#include <QString>
#include <QStringView>

#include <vector>

namespace quendle::ui {

// Where the cursor and the selection stand, as a step records them.
struct Caret {
    int cursor = 0;
    int selection_start = 0;
    int selection_end = 0;
};

// What the history changes while it takes a step back or does it again.
class UndoTarget {
public:
    virtual void InsertText(int at, const QString& chars) = 0;
    virtual void RemoveText(int at, int count) = 0;

protected:
    ~UndoTarget() = default;
};

class UndoHistory {
public:
    // About as much memory as a million code units of text take, counting
    // each entry's own record as well as its characters, so that a million
    // one-character steps are trimmed as a million characters in one step
    // are. Once over it, the oldest steps are forgotten down to fifteen
    // sixteenths of it, so that the entries left are moved up once in many
    // edits, not at each.
    static constexpr qsizetype kBudget = qsizetype(1) << 20;
    static constexpr qsizetype kBudgetBytes = kBudget * qsizetype(sizeof(QChar));
    static constexpr qsizetype kTrimmedBytes = kBudgetBytes - kBudgetBytes / 16;

    // One entry: a run of single-character commands of one kind, each at
    // the position after the last (insertions), before it (backspaces,
    // removed selections) or the same (deletions).
    //
    // How entries make steps, which Undo and Redo take whole. The edits of
    // the keyboard (typing, a backspace, a delete) and the separator make
    // steps of their own: a step parts where one of them is followed by
    // another kind. The kinds that go with a selection (setting it,
    // removing it whole or around the cursor) stay with the entries beside
    // them, parted only from a separator before them, so that typing over a
    // selection is taken back, selection and all, as one step.
    // MakesOwnStep() says which kinds are which and StepBreaks() where two
    // entries part; the order of the kinds below means nothing. A new kind
    // must be placed in MakesOwnStep(), whose switch names every kind so
    // that the compiler asks.
    enum class Type : unsigned char { Separator, Insert, Remove, Delete, RemoveSelection, DeleteSelection, SetSelection };
    static constexpr bool MakesOwnStep(Type type) {
        switch (type) {
        case Type::Separator:
        case Type::Insert:
        case Type::Remove:
        case Type::Delete:
            return true;
        case Type::RemoveSelection:
        case Type::DeleteSelection:
        case Type::SetSelection:
            return false;
        }
        return false;
    }
    // Whether a step ends between the entries `before` and `after`, one
    // right after the other: where a kind that makes its own step is
    // followed by another kind, unless that kind goes with a selection and
    // follows anything but a separator. A separator always goes with the
    // step before it, which it closes.
    static constexpr bool StepBreaks(Type before, Type after) {
        return before != after && after != Type::Separator && MakesOwnStep(before) &&
               (MakesOwnStep(after) || before == Type::Separator);
    }
    // Which side of the cursor a run lies on, for the two runs a selection
    // removed with the cursor inside it makes: Before for the cursor's own
    // character back to the selection's start, After for the selection's
    // end back to past the cursor; None for every other entry. The two runs
    // are of one kind: this tells them apart, and a run joins only one of
    // its own side.
    enum class Side : signed char { None, Before, After };
    struct Command {
        Type type;
        Side side; // beside the type, where it takes no room of its own
        int pos;   // the first command's position
        // The selection a SetSelection or a separator puts back; -1 for
        // every other entry.
        int selection_start, selection_end;
        QString chars; // in command order; empty for separators and selections

        int Step() const;
        int Count() const { return int(chars.size()); }
        int LastPos() const { return pos + Step() * (Count() - 1); }
        // What the entry takes, as the budget counts it: its own record and
        // its characters' buffer.
        qsizetype Bytes() const;
    };

    // Records a command made with the cursor and selection at `caret`; a
    // single character continuing the last run joins it.
    void Add(Command command, const Caret& caret);
    // Records `text` inserted at `at` as one run of insertions, as typing
    // it character by character would make.
    void AddInsert(int at, QStringView text, const Caret& caret);
    // The next edit starts a new step.
    void Separate() { separator_ = true; }
    void Clear();

    bool CanUndo() const { return state_ > 0; }
    bool CanRedo() const { return state_ < int(commands_.size()); }
    // Takes back, or does again, one step through `target`, leaving the
    // cursor and selection in `caret` where the step had them.
    void Undo(UndoTarget& target, Caret& caret);
    void Redo(UndoTarget& target, Caret& caret);

private:
    // What tests look at (undo_history_p.h).
    friend class UndoHistoryTestAccess;

    // The heap the history holds: its array of entries, spare room
    // included, and each entry's characters' buffer.
    qsizetype MemoryBytes() const;

    void AppendToLast(QStringView chars);
    void DropRedoSteps();
    // Forgets the oldest steps while over the budget, never the one being
    // made.
    void Trim();

    std::vector<Command> commands_;
    // The place of the present state among the commands.
    int state_ = 0;
    bool separator_ = false;
    // What the budget counts: the sum of the entries' Bytes().
    qsizetype bytes_ = 0;
};

} // namespace quendle::ui
