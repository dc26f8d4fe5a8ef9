#pragma once

// The laid-out stretch of the text: what of a long text Qt lays out, with
// the characters fonts cannot show drawn as spaces and an input method's
// pre-edit at the cursor; where positions are on the screen and which
// position lies under an x; the horizontal scroll; and the drawing.
//
// The stretch is put together from pieces shaped once and kept (a word
// and its spaces, an emoji), so that an edit shapes only what it touched.
// Its queries are const and only read: the stretch is a cache, laid out
// when a query needs it, and the scroll is decided when the layout is
// brought to follow the cursor (FollowCursor), as before painting.

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QTextLayout>

#include "editor/core/stretch.h"
#include "editor/core/text_model.h"
#include "editor/layout/piece_cache.h"
#include "editor/layout/shaped_line.h"

class QPainter;
class QPalette;

namespace quendle::ui {

// What the layout asks of the widget it lays out for.
class LineLayoutHost {
public:
    virtual QFont LayoutFont() const = 0;
    virtual Qt::LayoutDirection TextDirection() const = 0;
    // The rectangle the text is drawn in, within the frame and margins.
    virtual QRect TextContentsRect() const = 0;

protected:
    ~LineLayoutHost() = default;
};

// An input method's pre-edit, drawn at the cursor.
struct Preedit {
    QString text;
    int cursor = 0;
    bool hide_cursor = false;
    QList<QTextLayout::FormatRange> formats;
};

class LineLayout {
public:
    // Between the frame's contents and the text, as the stock line edit
    // leaves; the widget counts it in its size hint too.
    static constexpr int kHorizontalMargin = 2;

    LineLayout(const TextModel& model, const LineLayoutHost& host);

    // The text changed: `removed` code units at `at` became `inserted`.
    void TextChangedAt(qsizetype at, qsizetype removed, qsizetype inserted);
    // Something the layout depends on changed (the font, the pre-edit).
    void Invalidate() { cache_.Invalidate(); }
    // A new text starts with the narrowest margin again.
    void ResetMargin() { cache_.margin = kStretchMargin; }

    const Preedit& preedit() const { return preedit_; }
    // The pre-edit, to be changed; the layout is laid out again.
    Preedit& EditPreedit() {
        cache_.dirty = true;
        return preedit_;
    }

    // Scrolls so that the cursor shows, the stretch laid out around it
    // first where it moved out: the one place the scroll is decided, before
    // the text is painted. Queries only read: they answer for the scroll
    // the next painting will decide, whoever asked before them.
    void FollowCursor();

    // The line the text is drawn on, in widget coordinates.
    QRect LineRect() const;
    // Where the laid-out stretch starts on the screen, scrolled so that the
    // cursor shows.
    QPoint Origin() const;
    // The position nearest to `x`, between characters or on one.
    int PositionAtX(int x, bool on_character) const;
    // The position between characters nearest to `x` in the text as shown,
    // the pre-edit in it, not yet kept within the text.
    qsizetype ShownPositionAtX(int x) const;
    // The rectangle drawn for the cursor at `position`.
    QRect RectForPosition(int position, int cursor_width) const;
    // The extents of the character at `offset`; empty when the stretch does
    // not hold it.
    QRect CharacterRect(int offset) const;
    // The next and previous places the cursor stops at, by whole clusters.
    int NextCursorPosition(int position) const;
    int PreviousCursorPosition(int position) const;

    // Draws the stretch with the selection and, when `cursor_width` > 0,
    // the cursor.
    void Draw(QPainter* painter, const QPalette& palette, const QRect& clip, int cursor_width) const;

private:
    friend class LineLayoutTestAccess;

    bool LaidOutWhole() const { return cache_.from == 0 && cache_.text.size() == model_.size(); }
    // Lays out [from, to) with the pre-edit, if any, at `cursor`.
    void LayOut(qsizetype from, qsizetype to, qsizetype cursor) const;
    // Lays out the stretch around `cursor`: the cursor's place, or one a
    // question asks about.
    void Relayout(qsizetype cursor) const;
    void EnsureLaidOut() const;
    // How high the line must be for `measured`: the font's height, or the
    // height of its tallest glyphs.
    int LineHeightFor(const QString& measured) const;
    // The scroll that shows the cursor at `cursor`, from the one last
    // decided.
    int ScrollFor(int cursor) const;

    const TextModel& model_;
    const LineLayoutHost& host_;
    Preedit preedit_;

    // What is laid out and remembered, all of it found again from the
    // model, the host and the pre-edit when it is forgotten: the stretch
    // shaped, where it starts in the text and how long it was, the pieces
    // kept for it, and the stretch laid out for questions about places the
    // shown one does not hold (never drawn, and without the pre-edit).
    // Queries fill it in; Invalidate() forgets what must be laid out again
    // (the pieces stay: they depend only on their text and font).
    struct LayoutCache {
        PieceCache pieces;
        ShapedLine line;
        QString text;
        qsizetype from = 0;
        qsizetype units = 0;
        // How far the stretch reaches around the cursor, in code units.
        qsizetype margin = kStretchMargin;
        bool dirty = true;
        bool ever_laid_out = false;
        int ascent = 0;
        int line_height = 0;
        // The first place the text changed since it was last laid out; -1
        // when it has not.
        qsizetype edited_from = -1;

        void Invalidate() { dirty = true; }
    };
    mutable LayoutCache cache_;

    // The layout's own state: the scroll in the stretch's pixels (moved by
    // laying out another stretch, to keep the text in place, and else only
    // by FollowCursor), and the cursor the scroll last followed.
    mutable int hscroll_ = 0;
    qsizetype last_cursor_ = 0;
};

} // namespace quendle::ui
