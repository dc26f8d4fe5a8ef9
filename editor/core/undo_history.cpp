// The bounded undo history of runs of text.
#include "undo_history.h"

#include <algorithm>

namespace quendle::ui {

namespace {

using Type = UndoHistory::Type;
using Side = UndoHistory::Side;

// The heap a string's characters take: their buffer with its header and
// spare room; none for characters the program's own literals hold.
qsizetype BufferBytes(const QString& chars) {
    if (chars.capacity() == 0)
        return 0;
    return qsizetype(sizeof(QArrayData)) + chars.capacity() * qsizetype(sizeof(QChar));
}

} // namespace

qsizetype UndoHistory::Command::Bytes() const { return qsizetype(sizeof(Command)) + BufferBytes(chars); }

qsizetype UndoHistory::MemoryBytes() const {
    qsizetype bytes = qsizetype(commands_.capacity() * sizeof(Command));
    for (const Command& command : commands_)
        bytes += BufferBytes(command.chars);
    return bytes;
}

int UndoHistory::Command::Step() const {
    switch (type) {
    case Type::Insert:
        return 1;
    case Type::Delete:
        return 0;
    default:
        return -1;
    }
}

void UndoHistory::Clear() {
    commands_.clear();
    state_ = 0;
    bytes_ = 0;
}

void UndoHistory::DropRedoSteps() {
    // What could have been redone is gone, and no longer counted.
    for (auto redo = commands_.begin() + state_; redo != commands_.end(); ++redo)
        bytes_ -= redo->Bytes();
    commands_.erase(commands_.begin() + state_, commands_.end());
}

void UndoHistory::AppendToLast(QStringView chars) {
    Command& last = commands_.back();
    bytes_ -= last.Bytes();
    // A run grown a character at a time keeps the string's spare room, as
    // any string grown so does; one that takes in more than it holds (a
    // paste, recorded after its first character) is made exactly as long,
    // or half a budget's paste would hold, and count, a whole budget.
    if (chars.size() > last.chars.size())
        last.chars.reserve(last.chars.size() + chars.size());
    last.chars.append(chars);
    bytes_ += last.Bytes();
}

void UndoHistory::Add(Command command, const Caret& caret) {
    DropRedoSteps();
    // The stock line edit records an insertion with the cursor already past
    // its first character, and so the step's start, where a redo leaves the
    // cursor, is there.
    if (separator_ && state_ > 0 && commands_[state_ - 1].type != Type::Separator) {
        commands_.push_back(Command{Type::Separator,
                                    Side::None,
                                    command.type == Type::Insert ? command.pos + 1 : caret.cursor,
                                    caret.selection_start,
                                    caret.selection_end,
                                    {}});
        bytes_ += commands_.back().Bytes();
    }
    separator_ = false;
    // A command that continues the last run joins it.
    if (!commands_.empty() && command.Count() == 1) {
        Command& last = commands_.back();
        if (last.type == command.type && last.side == command.side && last.Count() > 0 &&
            last.selection_start == command.selection_start && last.selection_end == command.selection_end &&
            command.pos == last.LastPos() + last.Step()) {
            AppendToLast(command.chars);
            state_ = int(commands_.size());
            Trim();
            return;
        }
    }
    bytes_ += command.Bytes();
    commands_.push_back(std::move(command));
    state_ = int(commands_.size());
    Trim();
}

void UndoHistory::AddInsert(int at, QStringView text, const Caret& caret) {
    Add(Command{Type::Insert, Side::None, at, -1, -1, text.left(1).toString()}, caret);
    if (text.size() <= 1)
        return;
    const Command& last = commands_.back();
    if (last.type == Type::Insert && last.LastPos() == at) {
        AppendToLast(text.mid(1));
        Trim();
    }
}

void UndoHistory::Trim() {
    // Forget the oldest steps, never the one being made: that starts at the
    // last separator.
    if (bytes_ <= kBudgetBytes)
        return;
    qsizetype last_step = state_ - 1;
    while (last_step > 0 && commands_[last_step].type != Type::Separator)
        --last_step;
    qsizetype drop = 0;
    qsizetype bytes = bytes_;
    while (bytes > kTrimmedBytes && drop < last_step) {
        bytes -= commands_[drop].Bytes();
        ++drop;
    }
    if (drop == 0)
        return;
    // Forget whole steps: up to the next separator, and that too, since a
    // history never starts with one.
    while (drop < last_step && commands_[drop].type != Type::Separator) {
        bytes -= commands_[drop].Bytes();
        ++drop;
    }
    while (drop < state_ - 1 && commands_[drop].type == Type::Separator) {
        bytes -= commands_[drop].Bytes();
        ++drop;
    }
    commands_.erase(commands_.begin(), commands_.begin() + drop);
    bytes_ = bytes;
    state_ -= int(drop);
}

void UndoHistory::Undo(UndoTarget& target, Caret& caret) {
    while (state_ > 0) {
        const Command& command = commands_[--state_];
        const int n = command.Count();
        switch (command.type) {
        case Type::Insert:
            target.RemoveText(command.pos, n);
            caret.cursor = command.pos;
            break;
        case Type::SetSelection:
            caret.selection_start = command.selection_start;
            caret.selection_end = command.selection_end;
            caret.cursor = command.pos;
            break;
        case Type::Remove:
        case Type::RemoveSelection: {
            QString chars(command.chars);
            std::reverse(chars.begin(), chars.end());
            target.InsertText(command.LastPos(), chars);
            caret.cursor = command.pos + 1;
            break;
        }
        case Type::Delete:
        case Type::DeleteSelection: {
            QString chars(command.chars);
            if (command.Step() < 0)
                std::reverse(chars.begin(), chars.end());
            target.InsertText(std::min(command.pos, command.LastPos()), chars);
            caret.cursor = command.pos;
            break;
        }
        case Type::Separator:
            continue;
        }
        if (state_ > 0 && StepBreaks(commands_[state_ - 1].type, command.type))
            break;
    }
}

void UndoHistory::Redo(UndoTarget& target, Caret& caret) {
    while (state_ < int(commands_.size())) {
        const Command& command = commands_[state_++];
        const int n = command.Count();
        switch (command.type) {
        case Type::Insert:
            target.InsertText(command.pos, command.chars);
            caret.cursor = command.pos + n;
            break;
        case Type::SetSelection:
        case Type::Separator:
            caret.selection_start = command.selection_start;
            caret.selection_end = command.selection_end;
            caret.cursor = command.pos;
            break;
        case Type::Remove:
        case Type::Delete:
        case Type::RemoveSelection:
        case Type::DeleteSelection:
            target.RemoveText(std::min(command.pos, command.LastPos()), n);
            // What was selected is gone, and nothing is selected after it.
            // The stock line edit takes the entry's spare fields for a
            // selection here; for a selection removed with the cursor
            // inside it, where it keeps the run's side of the cursor in
            // them (our `side`), they span the text's first character,
            // which the next key then removes unseen.
            caret.selection_start = caret.selection_end = 0;
            caret.cursor = command.LastPos();
            break;
        }
        if (state_ < int(commands_.size()) && StepBreaks(command.type, commands_[state_].type))
            break;
    }
}

} // namespace quendle::ui
