// What tests look at inside an UndoHistory and the editor never asks: kept
// out of its public header, as a Qt class keeps its internals in its _p.h
// header.
#pragma once

#include <vector>

#include "editor/core/undo_history.h"

namespace quendle::ui {

class UndoHistoryTestAccess {
public:
    // The code units of text the history holds, and its entries.
    static qsizetype Units(const UndoHistory& history) {
        qsizetype units = 0;
        for (const UndoHistory::Command& command : history.commands_)
            units += command.chars.size();
        return units;
    }
    static const std::vector<UndoHistory::Command>& Commands(const UndoHistory& history) { return history.commands_; }
    // The place of the present state among the entries.
    static int State(const UndoHistory& history) { return history.state_; }
    // What the budget counts, and the heap the history holds.
    static qsizetype Bytes(const UndoHistory& history) { return history.bytes_; }
    static qsizetype MemoryBytes(const UndoHistory& history) { return history.MemoryBytes(); }
};

} // namespace quendle::ui
