#pragma once

// Which way a text reads, followed through its edits without reading the
// whole text again, and where a stretch of it may be cut without changing
// how the stretch looks.

#include <QStringView>

namespace quendle::ui {

class DirectionTracker {
public:
    // Decides the direction of `text` afresh: as QString::isRightToLeft
    // does, by its first strong character outside an isolate.
    void Find(QStringView text);
    // Follows an edit of `text` (already made) that put `inserted` code
    // units at `at`.
    void ChangedAt(QStringView text, qsizetype at, qsizetype inserted);
    bool RightToLeft() const { return right_to_left_; }

private:
    bool right_to_left_ = false;
    // Where the deciding character is (-1: none decides), and whether the
    // text has a strong character anywhere.
    qsizetype decided_at_ = -1;
    bool any_strong_ = false;
};

// Where the nearest strong character before `at` starts, looking back no
// further than `lowest`, and in `against` whether it reads against the
// text's direction; -1 when there is none.
qsizetype StrongBefore(QStringView text, bool right_to_left, qsizetype at, qsizetype lowest, bool* against);

// Moves the edges of the stretch [from, to) of `text` outwards to where
// cutting the text changes nothing about how the stretch looks: on a
// boundary between characters, not between two joined Arabic letters, and outside
// every run that reads against the text's direction, by at most
// `longest_run` code units on either side.
void WidenToSafeEdges(QStringView text, bool right_to_left, qsizetype longest_run, qsizetype* from, qsizetype* to);

} // namespace quendle::ui
