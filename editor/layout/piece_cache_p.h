// What tests look at inside a PieceCache and the layout never asks: kept
// out of its public header, as a Qt class keeps its internals in its _p.h
// header.
#pragma once

#include "editor/layout/piece_cache.h"

namespace quendle::ui {

class PieceCacheTestAccess {
public:
    // The pieces kept, how many may be, and what they take in bytes
    // against the bound.
    static qsizetype Size(const PieceCache& cache) { return qsizetype(cache.entries_.size()); }
    static qsizetype Capacity(const PieceCache& cache) { return cache.capacity_; }
    static qsizetype Bytes(const PieceCache& cache) { return cache.bytes_; }
    static qsizetype ByteBound(const PieceCache& cache) { return cache.byte_bound_; }
    // How many pieces were asked for, and how many of them were shaped.
    static qint64 Lookups(const PieceCache& cache) { return cache.lookups_; }
    static qint64 Shaped(const PieceCache& cache) { return cache.shaped_; }
};

} // namespace quendle::ui
