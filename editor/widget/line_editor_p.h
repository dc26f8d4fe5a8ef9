// What tests and fuzzers look at inside a LineEditor and no program calls:
// kept out of the box's public header, as a Qt class keeps its internals in
// its _p.h header.
#pragma once

#include <QPoint>

#include "editor/core/undo_history_p.h"
#include "editor/layout/line_layout_p.h"
#include "editor/widget/line_editor.h"

namespace quendle::ui {

class LineEditorTestAccess {
public:
    // The undo history's budget, in code units: it keeps about as much
    // memory as a million of them take, entries' own records included.
    static constexpr qsizetype kUndoBudget = UndoHistory::kBudget;

    // The stretch of the text that is laid out now, in code units.
    static qsizetype LaidOutFrom(const LineEditor& editor) { return LineLayoutTestAccess::LaidOutFrom(editor.layout_); }
    static qsizetype LaidOutLength(const LineEditor& editor) {
        return LineLayoutTestAccess::LaidOutLength(editor.layout_);
    }
    // The heap the undo history holds.
    static qsizetype HistoryBytes(const LineEditor& editor) {
        return UndoHistoryTestAccess::MemoryBytes(editor.history_);
    }
    // The text's offset under `point` (widget coordinates), or -1 off the
    // text.
    static int OffsetAt(const LineEditor& editor, const QPoint& point) {
        if (!editor.TextContentsRect().contains(point))
            return -1;
        return editor.layout_.PositionAtX(point.x(), true);
    }
};

} // namespace quendle::ui
