// What tests look at inside a LineLayout and the editor never asks: kept
// out of its public header, as a Qt class keeps its internals in its _p.h
// header.
#pragma once

#include "editor/layout/line_layout.h"

namespace quendle::ui {

class LineLayoutTestAccess {
public:
    // The stretch of the text laid out now, in code units.
    static qsizetype LaidOutFrom(const LineLayout& layout) { return layout.cache_.from; }
    static qsizetype LaidOutLength(const LineLayout& layout) { return layout.cache_.text.size(); }
    // The pieces kept, and whether the stretch was last laid out whole.
    static const PieceCache& Pieces(const LineLayout& layout) { return layout.cache_.pieces; }
    static bool ShapedWhole(const LineLayout& layout) { return layout.cache_.line.LaidOutWhole(); }
};

} // namespace quendle::ui
