/*
 * Implements a single-line text box that keeps its whole text in one QString, with every position
 * in UTF-16 code units, and lays out with QTextLayout the whole of a short text but only a stretch
 * of a long one around the cursor. Every change of text_ calls TextChangedAt, which shifts the
 * stretch's bookkeeping and rechecks the text's direction, and then the TextReplaced hook a
 * subclass may override; FinishChange then emits the signals and repaints. The undo history
 * records runs of single-character commands within a byte budget. Keys, input methods, mouse, drag
 * and drop, the context menu and painting all read and move the same cursor and selection fields.
 */
#include "line_editor.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextCharFormat>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "graphemes.h"

namespace quendle::ui {

namespace {

// Between the frame's contents and the text, as the stock line edit leaves.
constexpr int kHorizontalMargin = 2;

// A text of up to this many code units is laid out whole; a longer one only
// around what is seen.
constexpr qsizetype kWholeLayoutUnits = 1024;
// How far the laid-out stretch reaches on either side of the place it is
// laid out around, at the least, and at the most when its characters are so
// narrow that it needs more to fill a few widths of the box; and how far it
// may grow to take in a right-to-left run that crosses its edge.
constexpr qsizetype kStretchMargin = 256;
constexpr qsizetype kWidestMargin = 16384;
constexpr int kWidthsOnEitherSide = 3;
constexpr qsizetype kLongestRun = 4096;
// How much surrounding text an input method is given on either side of the
// cursor.
constexpr qsizetype kSurroundingUnits = 1024;

// What the stock line edit draws in place of characters that fonts have no
// glyph for: control characters other than tab, and line and paragraph
// separators, show as spaces.
bool ShownAsSpace(QChar c) {
    return (c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Replaces characters one for one, so an offset into the laid-out text equals an offset into text_
// minus stretch_from_; every cursorToX and xToCursor call relies on that.
QString Displayed(QStringView text) {
    QString shown = text.toString();
    for (QChar& c : shown)
        if (ShownAsSpace(c))
            c = u' ';
    return shown;
}

// The characters at which a word move stops, besides white space.
bool IsWordSeparator(QChar c) {
    // Only these ASCII marks count; any other punctuation or symbol is a word character to
    // NextWordStart and PreviousWordStart.
    switch (c.unicode()) {
    case '.': case ',': case '?': case '!': case '@': case '#': case '$': case ':': case ';': case '-':
    case '<': case '>': case '[': case ']': case '(': case ')': case '{': case '}': case '=': case '/':
    case '+': case '%': case '&': case '^': case '*': case '\'': case '"': case '`': case '~': case '|':
    case '\\':
        return true;
    default:
        return false;
    }
}

// Control characters and line or paragraph separators count as white space here, matching how they
// are drawn.
bool IsWhiteSpace(QChar c) { return ShownAsSpace(c) || c.isSpace(); }

// The direction of a strong character, or DirON for any other.
QChar::Direction StrongDirection(char32_t c) {
    const QChar::Direction d = QChar::direction(c);
    return d == QChar::DirL || d == QChar::DirR || d == QChar::DirAL ? d : QChar::DirON;
}

// Besides strong right-to-left letters, Arabic digits and the right-to-left embedding, override
// and isolate marks count, so in a left-to-right text WidenToSafeEdges puts no stretch edge next
// to any of them.
bool IsRightToLeft(QChar c) {
    switch (c.direction()) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
        return true;
    default:
        return false;
    }
}

// Whether the platform binds keys the X11 way, where moving with a selection
// collapses it to its edge and Ctrl+Shift+Insert pastes the primary
// selection.
bool X11KeyBindings() {
    // Decided once, on first use, from the platform's paste bindings; ProcessKey uses it for the
    // arrow keys over a selection and to paste the primary selection on Ctrl+Shift+Insert.
    static const bool x11 = QKeySequence::keyBindings(QKeySequence::Paste)
                                .contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert));
    return x11;
}

QString AccelKey(QKeySequence::StandardKey key) {
    // Empty where the application or the platform hides shortcuts in context menus; otherwise a
    // tab and the key's native text, which QMenu shows in its shortcut column.
    if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) ||
        !QGuiApplication::styleHints()->showShortcutsInContextMenus())
        return {};
    return u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
}

// Looks the text up in the "QLineEdit" context, so the menu entries take whatever translations are
// loaded for the stock line edit.
QString Tr(const char* text) { return QCoreApplication::translate("QLineEdit", text); }

} // namespace

// One entry of the undo history: a run of single-character commands of one
// kind, each at the position after the last (insertions), before it
// (backspaces, removed selections) or the same (deletions).
enum class CommandType : unsigned char { Separator, Insert, Remove, Delete, RemoveSelection, DeleteSelection, SetSelection };

namespace {

// The heap a string's characters take: their buffer with its header and
// spare room; none for characters the program's own literals hold.
qsizetype BufferBytes(const QString& chars) {
    // Zero capacity means no buffer of the string's own. A string of three characters with room
    // for three counts the header's size plus six bytes.
    if (chars.capacity() == 0)
        return 0;
    return qsizetype(sizeof(QArrayData)) + chars.capacity() * qsizetype(sizeof(QChar));
}

} // namespace

// One history entry. For Separator and SetSelection, pos is the cursor and the selection fields
// hold the selection that is put back; the commands InsertAtCursor and DeleteAtCursor build hold
// -1 there.
struct LineEditor::Command {
    CommandType type;
    int pos;  // the first command's position
    int selection_start, selection_end;
    QString chars; // in command order; empty for separators and selections

    // How pos moves from one character of a run to the next: forward for insertions, not at all
    // for forward deletes, which all happen at one place, and backward for backspaces and removed
    // selections, recorded from their end.
    int Step() const {
        switch (type) {
        case CommandType::Insert:
            return 1;
        case CommandType::Delete:
            return 0;
        default:
            return -1;
        }
    }
    int Count() const { return int(chars.size()); }
    // Where the run's last character went or came from: an Insert at 5 of "abc" ends at 7, a
    // Remove at 5 of three characters at 3.
    int LastPos() const { return pos + Step() * (Count() - 1); }
    // What the entry takes, as the history's budget counts it: its own
    // record and its characters' buffer.
    qsizetype Bytes() const { return qsizetype(sizeof(Command)) + BufferBytes(chars); }
};

namespace {

// By declaration order: Separator, Insert, Remove and Delete come before RemoveSelection, and undo
// and redo use that split to tell plain entries from the selection entries they run through.
bool IsBefore(CommandType a, CommandType b) { return static_cast<int>(a) < static_cast<int>(b); }

// The undo history's budget in bytes: what a million code units take. Once
// over it, the oldest steps are forgotten down to fifteen sixteenths of it,
// so that the entries left are moved up once in many edits, not at each.
constexpr qsizetype kHistoryBudget = LineEditor::kUndoBudget * qsizetype(sizeof(QChar));
constexpr qsizetype kHistoryTrimmed = kHistoryBudget - kHistoryBudget / 16;

} // namespace

// Key compression lets several typed characters arrive in one key event, which ProcessKey inserts
// as one text. reported_cursor_ starts at -1, which no position equals, so the first
// EmitCursorChanged reports the starting cursor.
LineEditor::LineEditor(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    setBackgroundRole(QPalette::Base);
    setAttribute(Qt::WA_KeyCompression);
    setMouseTracking(true);
    setAcceptDrops(true);
    // The cache keeps the shaped text between paints, so a repaint with no change does not shape
    // the stretch again.
    layout_.setCacheEnabled(true);
    margin_ = kStretchMargin;
    reported_cursor_ = -1;
    EmitCursorChanged();
}

LineEditor::~LineEditor() = default;

// --- Layout -----------------------------------------------------------------

Qt::LayoutDirection LineEditor::TextDirection() const {
    // An empty text has nothing to decide by, so its cursor follows the input method's direction,
    // sitting at the right edge while a right-to-left keyboard is active.
    if (text_.isEmpty())
        return QGuiApplication::inputMethod()->inputDirection();
    return direction_.right_to_left ? Qt::RightToLeft : Qt::LeftToRight;
}

// In "12 abc" the digits and the space are not strong, so the 'a' at 3 decides: left to right,
// decided_at 3. A strong letter inside an isolate only sets any_strong. The scan stops at the
// deciding character, so its cost grows with decided_at, not with the text's length.
void LineEditor::FindDirection() {
    // As QString::isRightToLeft decides it: by the first strong character
    // outside an isolate. Noted is where it stands, so that an edit after
    // it needs no search, and whether there is any strong character at all.
    direction_ = Direction{};
    int isolates = 0;
    for (qsizetype i = 0, units; i < text_.size(); i += units) {
        const char32_t c = CodePointAt(text_, i, &units);
        switch (QChar::direction(c)) {
        case QChar::DirRLI:
        case QChar::DirLRI:
        case QChar::DirFSI:
            ++isolates;
            break;
        case QChar::DirPDI:
            // A closing isolate with no open one is ignored, so the depth stays at zero or above.
            if (isolates > 0)
                --isolates;
            break;
        case QChar::DirL:
        case QChar::DirR:
        case QChar::DirAL:
            direction_.any_strong = true;
            if (isolates == 0) {
                direction_.right_to_left = QChar::direction(c) != QChar::DirL;
                direction_.decided_at = i;
                return;
            }
            break;
        default:
            break;
        }
    }
}

// An edit at decided_at + 1 can still fall inside a deciding character of two code units, hence
// the + 1: with decided_at 3, an edit at 4 searches again and one at 5 does not. With strong
// characters only inside isolates, every edit searches again.
void LineEditor::DirectionChangedAt(qsizetype at, qsizetype inserted) {
    // The characters before the deciding one are unchanged: so is the
    // direction. A text without a strong character keeps none unless the
    // edit brought one.
    if (direction_.decided_at >= 0 && at > direction_.decided_at + 1)
        return;
    if (direction_.decided_at < 0 && !direction_.any_strong) {
        // Only the inserted code units are converted; a pure removal inserts nothing and returns
        // here.
        bool strong = false;
        const QStringView added = QStringView(text_).mid(at, inserted);
        for (char32_t c : added.toUcs4())
            strong = strong || StrongDirection(c) != QChar::DirON;
        if (!strong)
            return;
    }
    FindDirection();
}

// Lays out text_[from, to) as one line with the pre-edit placed at the cursor, which then must lie
// in that range. Pre-edit format ranges are kept in text positions and shifted here into the
// stretch's. Clearing edited_from_ tells the next Relayout that no edit is pending since this
// layout.
void LineEditor::LayOut(qsizetype from, qsizetype to) {
    stretch_from_ = from;
    stretch_text_ = Displayed(QStringView(text_).mid(from, to - from));
    layout_.setText(stretch_text_);
    layout_.setFont(font());
    QTextOption option = layout_.textOption();
    option.setTextDirection(TextDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout_.setTextOption(option);
    layout_.setPreeditArea(preedit_.isEmpty() ? -1 : int(cursor_ - from), preedit_);
    QList<QTextLayout::FormatRange> formats = preedit_formats_;
    for (QTextLayout::FormatRange& range : formats)
        range.start -= int(from);
    layout_.setFormats(formats);
    layout_.clearLayout();
    layout_.beginLayout();
    QTextLine line = layout_.createLine();
    layout_.endLayout();
    ascent_ = qRound(line.ascent());
    // The line is as high as the font, or as the tallest glyph of what is
    // laid out, the pre-edit included.
    const QFontMetrics fm = fontMetrics();
    const QString measured = QStringView(text_).mid(from, to - from).toString() + preedit_;
    // The raw text and the pre-edit are measured, not the displayed copy: a tall accented glyph
    // makes the line taller than the font, and LineRect centres that taller line.
    line_height_ = std::max(fm.boundingRect(measured).height(), fm.height());
    layout_dirty_ = false;
    edited_from_ = -1;
}

void LineEditor::Relayout() {
    // Up to 1024 code units the whole text is laid out each time, and the stretch bookkeeping
    // below is not used.
    if (text_.size() <= kWholeLayoutUnits) {
        LayOut(0, text_.size());
        return;
    }
    // Keep the stretch where it is when it still holds the cursor well
    // inside; otherwise lay it out around the cursor.
    qsizetype from = stretch_from_;
    qsizetype to = std::min(text_.size(), stretch_from_ + stretch_units_);
    // With margin 256 in a text of 10000 units, a stretch over 1000..1600 holds a cursor at 1200
    // (1128 ≤ 1200 ≤ 1472, length 600), so only its edges are rechecked; a cursor at 1500 gives a
    // new stretch of 1244..1756 before WidenToSafeEdges.
    const bool holds = cursor_ >= from + (from > 0 ? margin_ / 2 : 0) &&
                       cursor_ <= to - (to < text_.size() ? margin_ / 2 : 0) && to - from >= margin_ &&
                       to - from <= 4 * margin_ + 2 * kLongestRun; // not swollen by a paste
    if (!holds) {
        from = std::max<qsizetype>(0, cursor_ - margin_);
        to = std::min(text_.size(), qsizetype(cursor_) + margin_);
    }
    WidenToSafeEdges(&from, &to);
    const qsizetype old_from = stretch_from_;
    const bool was_laid_out = layout_.lineCount() > 0 && !LaidOutWhole();
    // Both x values are in the box's pixels, read from the old layout before it is replaced;
    // INT_MIN marks that the old layout cannot place the point.
    const int old_cursor_x = was_laid_out && last_cursor_ >= old_from &&
                                     last_cursor_ <= old_from + stretch_text_.size()
                                 ? qRound(layout_.lineAt(0).cursorToX(int(last_cursor_ - old_from))) - hscroll_
                                 : INT_MIN;
    // After an edit, the text before it stays where it was on the screen,
    // as the stock line edit keeps its scroll through an edit: the first
    // place both stretches hold stays put. (The edit's own place may not:
    // what it inserted can join the character before it.)
    const qsizetype anchor = std::max(old_from, from);
    // The anchor counts only after an edit that began after the old stretch's start, or in a
    // stretch starting at 0, and only when the anchor lies at or before the edit, where the text
    // has not moved.
    const int old_anchor_x = was_laid_out && edited_from_ >= 0 && (edited_from_ > old_from || old_from == 0) &&
                                     anchor <= edited_from_ && anchor <= old_from + stretch_text_.size()
                                 ? qRound(layout_.lineAt(0).cursorToX(int(anchor - old_from))) - hscroll_
                                 : INT_MIN;
    LayOut(from, to);
    // A stretch of narrow characters (combining marks, zero-width ones) may
    // not fill the box: lay out a wider one.
    const int wanted = (2 * kWidthsOnEitherSide + 1) * std::max(1, LineRect().width());
    // Each pass doubles margin_, which stays doubled for later layouts: from 256, at most six
    // passes reach 16384. In a box 200 pixels wide the stretch grows until its text is 1400 pixels
    // wide, it reaches both ends of the text, or the margin hits its cap.
    while (layout_.lineAt(0).naturalTextWidth() < wanted && margin_ < kWidestMargin &&
           (from > 0 || to < text_.size())) {
        margin_ *= 2;
        from = std::max<qsizetype>(0, std::min<qsizetype>(from, cursor_ - margin_));
        to = std::min(text_.size(), std::max<qsizetype>(to, qsizetype(cursor_) + margin_));
        WidenToSafeEdges(&from, &to);
        LayOut(from, to);
    }
    // TextChangedAt adjusts this length by each edit, so the next Relayout can judge whether the
    // stretch still holds the cursor.
    stretch_units_ = to - from;
    // Keep the text where it was on the screen: the cursor at the same
    // place when it was in the old stretch, else at the edge the move went
    // towards, as scrolling a whole line would leave it.
    const int cix = qRound(layout_.lineAt(0).cursorToX(int(cursor_ - from)));
    // In order: keep the anchor's x after an edit; keep the cursor's x when it has not moved; keep
    // the old cursor's x when the new stretch holds it; else put the cursor at the left edge when
    // it moved back, or at the right edge when it moved forward.
    if (old_anchor_x != INT_MIN && anchor >= from && anchor <= to)
        hscroll_ = qRound(layout_.lineAt(0).cursorToX(int(anchor - from))) - old_anchor_x;
    else if (old_cursor_x != INT_MIN && last_cursor_ == cursor_)
        hscroll_ = cix - old_cursor_x;
    else if (old_cursor_x != INT_MIN && last_cursor_ >= from && last_cursor_ <= to)
        hscroll_ = qRound(layout_.lineAt(0).cursorToX(int(last_cursor_ - from))) - old_cursor_x;
    else
        hscroll_ = cursor_ < last_cursor_ ? cix : cix - LineRect().width() + 1;
}

namespace {

// What runs left to right inside a text that reads from right to left:
// left-to-right characters, and digits with the signs between them.
bool RunsLeftToRight(QChar c) {
    switch (c.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirAN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirLRI:
        return true;
    default:
        return false;
    }
}

} // namespace

// Scans backwards from at - 1 down to lowest, joining a low surrogate with the high one before it,
// and returns where the first strong character starts, with against telling whether it reads
// opposite to the text. With none in range it returns -1 and sets against to false.
qsizetype LineEditor::StrongBefore(qsizetype at, qsizetype lowest, bool* against) const {
    const bool right_to_left = TextDirection() == Qt::RightToLeft;
    for (qsizetype i = at - 1; i >= std::max<qsizetype>(lowest, 0); --i) {
        char32_t c = text_[i].unicode();
        qsizetype start = i;
        if (QChar::isLowSurrogate(c) && i > 0 && text_[i - 1].isHighSurrogate()) {
            start = i - 1;
            c = QChar::surrogateToUcs4(text_[start].unicode(), char16_t(c));
        }
        if (const QChar::Direction d = StrongDirection(c); d != QChar::DirON) {
            *against = right_to_left ? d == QChar::DirL : d != QChar::DirL;
            return start;
        }
        i = start;
    }
    *against = false;
    return -1;
}

void LineEditor::WidenToSafeEdges(qsizetype* from, qsizetype* to) const {
    // An edge lies where two plain characters meet, as the character count
    // recounts from, so that no character and no sequence is split; not
    // between two joined Arabic letters, whose shapes depend on each other;
    // and outside every run that reads against the text's direction: past
    // a strong character of the other direction (or, in a text read from
    // right to left, among digits), where the order of what is shown
    // depends on the whole run.
    const bool right_to_left = TextDirection() == Qt::RightToLeft;
    // Both ends of the text are plain. Inside, the two code units must pass IsPlainBoundary, must
    // not be two joining Arabic letters, and must not include a character running against the
    // text: right-to-left in a left-to-right text, or left-to-right or a digit in a right-to-left
    // one.
    auto plain = [&](qsizetype at) {
        if (at <= 0 || at >= text_.size())
            return true;
        const QChar left = text_[at - 1], right = text_[at];
        if (!IsPlainBoundary(left, right) ||
            (left.direction() == QChar::DirAL && right.direction() == QChar::DirAL))
            return false;
        return right_to_left ? !RunsLeftToRight(left) && !RunsLeftToRight(right)
                             : !IsRightToLeft(left) && !IsRightToLeft(right);
    };
    // The start goes back past each strong character of the other
    // direction before it, then on to where two plain characters meet.
    const qsizetype lowest = std::max<qsizetype>(0, *from - kLongestRun);
    // The start moves back at most 4096 units and the end forward at most as far, so widening
    // stays bounded on a very long run.
    bool against = false;
    qsizetype strong = StrongBefore(*from, lowest, &against);
    // Each pass either jumps back to the opposing strong character and looks for one before it,
    // stops at a plain boundary, or steps back one unit; stepping onto or past the known strong
    // character makes it look again further back.
    while (*from > lowest) {
        if (against) {
            *from = strong;
            strong = StrongBefore(*from, lowest, &against);
        } else if (plain(*from)) {
            break;
        } else if (--*from <= strong) {
            strong = StrongBefore(*from, lowest, &against);
        }
    }
    // The end goes on, taking in what it passes, until the last strong
    // character before it reads the text's way and two plain ones meet.
    const qsizetype highest = std::min(text_.size(), *to + kLongestRun);
    (void)StrongBefore(*to, std::max<qsizetype>(0, *to - kLongestRun), &against);
    // The end starts out against the text when the last strong character before it, within 4096
    // units, opposes it; each strong character passed updates that. A left-to-right end inside a
    // Hebrew word thus runs past the word to a left-to-right letter and then a plain boundary.
    while (*to < highest && (against || !plain(*to))) {
        qsizetype units;
        const char32_t c = CodePointAt(text_, *to, &units);
        if (const QChar::Direction d = StrongDirection(c); d != QChar::DirON)
            against = right_to_left ? d == QChar::DirL : d != QChar::DirL;
        *to += units;
    }
}

// Relayout is needed when an edit left the layout stale or the cursor came within a quarter margin
// of an inner edge. With margin 256 and a stretch of 1244..1756 inside a longer text, that is a
// cursor below 1308 or above 1692; Relayout keeps a stretch only with half a margin to spare, so
// such a relayout moves it.
void LineEditor::EnsureLaidOut() {
    if (layout_dirty_ || (!LaidOutWhole() && (cursor_ < stretch_from_ + (stretch_from_ > 0 ? margin_ / 4 : 0) ||
                                              cursor_ > stretch_from_ + stretch_text_.size() -
                                                            (stretch_from_ + stretch_text_.size() < text_.size()
                                                                 ? margin_ / 4
                                                                 : 0))))
        Relayout();
}

// With stretch_from_ 1000, inserting 5 units at 10 moves it to 1005; removing 20 units at 990
// overlaps its start, so it becomes 990. text_ is already changed when this runs, which the clamps
// rely on. edited_from_ keeps the earliest edit since the last layout.
void LineEditor::TextChangedAt(qsizetype at, qsizetype removed, qsizetype inserted) {
    DirectionChangedAt(at, inserted);
    // Only the stretch's text moves; where it lies in the text follows the
    // change, and it is laid out again when next needed.
    if (at + removed <= stretch_from_)
        stretch_from_ += inserted - removed;
    else if (at < stretch_from_)
        stretch_from_ = at;
    stretch_units_ = std::max<qsizetype>(0, stretch_units_ + inserted - removed);
    stretch_from_ = std::clamp<qsizetype>(stretch_from_, 0, text_.size());
    edited_from_ = edited_from_ < 0 ? at : std::min(edited_from_, at);
    layout_dirty_ = true;
    last_cursor_ = std::clamp<qsizetype>(last_cursor_, 0, text_.size());
}

// The style's contents rectangle for a line edit, less the margins setTextMargins sets.
QRect LineEditor::ContentsRect() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(text_margins_);
}

QRect LineEditor::LineRect() const {
    const QRect r = ContentsRect();
    const int height = line_height_;
    // The line is centred in the contents: with 24 pixels of contents and a 16-pixel line it
    // starts (24 - 16 + 1) / 2 = 4 pixels down.
    const int vscroll = r.y() + (r.height() - height + 1) / 2;
    return QRect(r.x() + kHorizontalMargin, vscroll, r.width() - 2 * kHorizontalMargin, height);
}

// hscroll_ is how far the line is shifted left, in pixels. A whole text that fits starts at 0, or,
// reading right to left, ends at the right edge: 100 pixels of text in a 300-pixel line give -198.
// Otherwise the cursor is brought inside, and blank space after the text's end is taken up when
// the stretch reaches the end or the text reads right to left.
void LineEditor::UpdateScroll() {
    EnsureLaidOut();
    const QRect line_rect = LineRect();
    const QTextLine line = layout_.lineAt(0);
    const int cix = qRound(line.cursorToX(int(cursor_ - stretch_from_) + preedit_cursor_));
    const int width_used = qRound(line.naturalTextWidth()) + 1;
    const bool right_aligned = TextDirection() == Qt::RightToLeft;
    if (LaidOutWhole() && width_used <= line_rect.width()) {
        hscroll_ = right_aligned ? width_used - line_rect.width() + 1 : 0;
    } else if (cix - hscroll_ >= line_rect.width()) {
        hscroll_ = cix - line_rect.width() + 1;
    } else if (cix - hscroll_ < 0 && hscroll_ < width_used) {
        hscroll_ = cix;
    } else if (width_used - hscroll_ < line_rect.width() &&
               (LaidOutWhole() || stretch_from_ + stretch_text_.size() >= text_.size() || right_aligned)) {
        hscroll_ = width_used - line_rect.width() + 1;
    } else {
        hscroll_ = std::max(0, hscroll_);
    }
    // Relayout compares with this to keep the text in place when it next lays out.
    last_cursor_ = cursor_;
}

// Every position query goes through here, so each may scroll and lay out again. The vertical shift
// puts the baseline one font ascent below the line's top, whatever ascent the laid-out glyphs give
// the line.
QPoint LineEditor::TextOrigin() {
    UpdateScroll();
    const QRect line_rect = LineRect();
    return line_rect.topLeft() - QPoint(hscroll_, ascent_ - fontMetrics().ascent());
}

// x is in widget coordinates; the layout's answer, relative to the stretch, becomes a text
// position clamped to the text. on_character picks the character under x rather than the nearest
// gap.
int LineEditor::PositionAtX(int x, bool on_character) {
    const QPoint origin = TextOrigin();
    const int at = layout_.lineAt(0).xToCursor(x - origin.x(),
                                               on_character ? QTextLine::CursorOnCharacter
                                                            : QTextLine::CursorBetweenCharacters);
    return int(std::clamp<qsizetype>(stretch_from_ + at, 0, text_.size()));
}

// A position outside the stretch is clamped to its nearer edge. The rectangle runs from 5 pixels
// left of the cursor's x to 4 pixels past the cursor's width, one pixel taller than the line.
QRect LineEditor::RectForPosition(int position) {
    const QPoint origin = TextOrigin();
    const QTextLine line = layout_.lineAt(0);
    const int at = int(std::clamp<qsizetype>(position - stretch_from_, 0, stretch_text_.size())) + preedit_cursor_;
    const int cix = qRound(line.cursorToX(at));
    const int w = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
    const int ch = qRound(line.height()) + 1;
    return QRect(cix - 5, 0, w + 9, ch).translated(origin.x(), LineRect().y());
}

// Qt declares this const, but answering may lay out again, hence the cast.
QRect LineEditor::cursorRect() const { return const_cast<LineEditor*>(this)->RectForPosition(cursor_); }

int LineEditor::cursorPositionAt(const QPoint& point) { return PositionAtX(point.x(), false); }

QRect LineEditor::characterRect(int offset) {
    if (offset < 0 || offset >= text_.size())
        return {};
    // Characters far from the cursor, outside the laid-out stretch, are
    // nowhere near the screen and have no extents.
    const QPoint origin = TextOrigin();
    // The origin is taken before this test because TextOrigin may lay out again and move the
    // stretch.
    if (offset < stretch_from_ || offset >= stretch_from_ + stretch_text_.size())
        return {};
    const QTextLine line = layout_.lineAt(0);
    const int at = int(offset - stretch_from_);
    const qreal x1 = line.cursorToX(at);
    const qreal x2 = line.cursorToX(at + 1);
    // Sorted since a right-to-left character's end lies left of its start; the width is at least
    // one pixel.
    const qreal left = std::min(x1, x2), right = std::max(x1, x2);
    return QRectF(origin.x() + left, LineRect().y(), std::max<qreal>(right - left, 1), fontMetrics().height())
        .toAlignedRect();
}

// -1 for points outside the text's contents rectangle.
int LineEditor::offsetAt(const QPoint& point) {
    if (!ContentsRect().contains(point))
        return -1;
    return PositionAtX(point.x(), true);
}

void LineEditor::EnsureAround(qsizetype position) {
    // Once the whole text is laid out and current, every position is already in the stretch.
    if (LaidOutWhole() && !layout_dirty_)
        return;
    if (!layout_dirty_ && position >= stretch_from_ && position <= stretch_from_ + stretch_text_.size())
        return;
    // A place the screen does not show: lay out around it for the answer,
    // then around the cursor again for the picture.
    const int cursor = cursor_;
    const qsizetype last = last_cursor_;
    const int hscroll = hscroll_;
    cursor_ = int(position);
    Relayout();
    cursor_ = cursor;
    last_cursor_ = last;
    hscroll_ = hscroll;
}

// --- Boundaries -------------------------------------------------------------

int LineEditor::NextCursorPosition(int position) {
    // Cluster boundaries come from the layout, so a base letter with its combining marks is one
    // step.
    if (position >= text_.size())
        return position;
    // The stretch must hold the character after the position, not only the
    // position: at its end the next character's cluster would be unknown.
    EnsureAround(position + 1);
    const qsizetype end = stretch_from_ + stretch_text_.size();
    if (position >= stretch_from_ && position < end) {
        const qsizetype next = stretch_from_ + layout_.nextCursorPosition(int(position - stretch_from_));
        // The stretch's edges never split a character, so its end is one.
        if (next <= end)
            return int(next);
    }
    // Without an answer inside the stretch the step is one code unit, or two over a surrogate
    // pair.
    return std::min<int>(int(text_.size()), position + (text_[position].isHighSurrogate() ? 2 : 1));
}

int LineEditor::PreviousCursorPosition(int position) {
    if (position <= 0)
        return position;
    EnsureAround(position - 1);
    const qsizetype end = stretch_from_ + stretch_text_.size();
    if (position > stretch_from_ && position <= end) {
        const qsizetype previous = stretch_from_ + layout_.previousCursorPosition(int(position - stretch_from_));
        if (previous >= stretch_from_)
            return int(previous);
    }
    return std::max(0, position - (text_[position - 1].isLowSurrogate() ? 2 : 1));
}

// In "foo.bar baz", from 0 this stops at 3 (the dot), from 3 at 4, and from 4 at 8, having skipped
// the space after "bar".
int LineEditor::NextWordStart(int position) {
    const qsizetype len = text_.size();
    qsizetype p = position;
    if (p >= len)
        return position;
    if (IsWordSeparator(text_[p])) {
        ++p;
        while (p < len && IsWordSeparator(text_[p]))
            ++p;
    } else {
        while (p < len && !IsWhiteSpace(text_[p]) && !IsWordSeparator(text_[p]))
            ++p;
    }
    while (p < len && IsWhiteSpace(text_[p]))
        ++p;
    return int(p);
}

// The reverse walk: in "foo.bar baz", from 11 it stops at 8, from 8 at 4, and from 4 at 3.
int LineEditor::PreviousWordStart(int position) {
    qsizetype p = position;
    if (p <= 0)
        return position;
    while (p > 0 && IsWhiteSpace(text_[p - 1]))
        --p;
    if (p > 0 && IsWordSeparator(text_[p - 1])) {
        --p;
        while (p > 0 && IsWordSeparator(text_[p - 1]))
            --p;
    } else {
        while (p > 0 && !IsWhiteSpace(text_[p - 1]) && !IsWordSeparator(text_[p - 1]))
            --p;
    }
    return int(p);
}

// --- State ------------------------------------------------------------------

QString LineEditor::selectedText() const {
    return hasSelectedText() ? text_.mid(selection_start_, selection_end_ - selection_start_) : QString();
}

// An active pre-edit is dropped through the input method before the text is replaced.
void LineEditor::setText(const QString& text) {
    if (!preedit_.isEmpty())
        QGuiApplication::inputMethod()->reset();
    SetTextInternal(text);
}

// Replacing the text clears the undo history and puts the cursor at the end. TextReplaced hears
// the whole old text as removed and the whole new one as inserted at 0. The accessibility event is
// an insertion when the old text was empty, a removal when the new one is, else an update.
void LineEditor::SetTextInternal(const QString& text) {
    Deselect();
    if (hasFocus())
        QGuiApplication::inputMethod()->reset();
    const QString old = text_;
    // A null text is stored as an empty one.
    text_ = text.isNull() ? QStringLiteral("") : text;
    history_.clear();
    undo_state_ = 0;
    history_bytes_ = 0;
    // The stretch margin, widened for narrow characters, starts again from 256.
    margin_ = kStretchMargin;
    cursor_ = int(text_.size());
    const bool changed = old != text_;
    if (changed) {
        TextChangedAt(0, old.size(), text_.size());
        TextReplaced(0, old, text_.size());
        text_dirty_ = true;
    }
    // With false, FinishChange emits textChanged but not textEdited.
    FinishChange(false);
    if (changed && QAccessible::isActive()) {
        if (old.isEmpty()) {
            QAccessibleTextInsertEvent event(this, 0, text_);
            event.setCursorPosition(cursor_);
            QAccessible::updateAccessibility(&event);
        } else if (text_.isEmpty()) {
            QAccessibleTextRemoveEvent event(this, 0, old);
            event.setCursorPosition(cursor_);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextUpdateEvent event(this, 0, old, text_);
            event.setCursorPosition(cursor_);
            QAccessible::updateAccessibility(&event);
        }
    }
}

// Unlike setText, this removes the text as a selection, so undo can bring it back; the separator
// after it keeps later typing in a step of its own.
void LineEditor::clear() {
    if (hasFocus())
        QGuiApplication::inputMethod()->reset();
    selection_start_ = 0;
    selection_end_ = int(text_.size());
    RemoveSelected();
    Separate();
    FinishChange(false);
}

// A position beyond the text is ignored; a negative one becomes 0.
void LineEditor::setCursorPosition(int position) {
    if (position <= text_.size())
        MoveCursor(std::max(0, position), false);
}

// A negative length selects backwards with the cursor at the start: start 5, length -3 selects
// 2..5 with the cursor at 2. The end is cut at the text's end, a start past it is ignored, and a
// zero length clears the selection and only moves the cursor. A pre-edit is committed first.
void LineEditor::setSelection(int start, int length) {
    CommitPreedit();
    if (start < 0 || start > text_.size())
        return;
    if (length > 0) {
        if (start == selection_start_ && start + length == selection_end_ && cursor_ == selection_end_)
            return;
        selection_start_ = start;
        selection_end_ = int(std::min<qsizetype>(qsizetype(start) + length, text_.size()));
        cursor_ = selection_end_;
    } else if (length < 0) {
        if (start == selection_end_ && start + length == selection_start_ && cursor_ == selection_start_)
            return;
        selection_start_ = std::max(start + length, 0);
        selection_end_ = start;
        cursor_ = selection_start_;
    } else if (selection_start_ != selection_end_) {
        selection_start_ = selection_end_ = 0;
        cursor_ = start;
    } else {
        cursor_ = start;
        EmitCursorChanged();
        return;
    }
    SelectionChanged();
    EmitCursorChanged();
}

// Collapsing to 0 first makes 0 the anchor, so MoveCursor selects the whole text with the cursor
// at the end.
void LineEditor::selectAll() {
    selection_start_ = selection_end_ = cursor_ = 0;
    MoveCursor(int(text_.size()), true);
}

// Deselect only marks the selection as changed; here FinishChange then emits selectionChanged and
// repaints.
void LineEditor::deselect() {
    Deselect();
    FinishChange(true);
}

void LineEditor::Deselect() {
    selection_dirty_ |= selection_end_ > selection_start_;
    selection_start_ = selection_end_ = 0;
}

void LineEditor::setReadOnly(bool read_only) {
    if (read_only_ == read_only)
        return;
    read_only_ = read_only;
    UpdateBlinking();
    setAttribute(Qt::WA_InputMethodEnabled, !read_only);
    setCursor(read_only ? Qt::ArrowCursor : Qt::IBeamCursor);
    QEvent event(QEvent::ReadOnlyChange);
    QCoreApplication::sendEvent(this, &event);
    update();
    // The state's readOnly flag names which state changed; the event does not carry the new value.
    QAccessible::State changed;
    changed.readOnly = true;
    QAccessibleStateChangeEvent state_event(this, changed);
    QAccessible::updateAccessibility(&state_event);
}

void LineEditor::setTextMargins(int left, int top, int right, int bottom) {
    text_margins_ = QMargins(left, top, right, bottom);
    updateGeometry();
    update();
}

// A read-only box offers neither undo nor redo, though its history is kept.
bool LineEditor::isUndoAvailable() const { return !read_only_ && undo_state_ > 0; }
bool LineEditor::isRedoAvailable() const { return !read_only_ && undo_state_ < int(history_.size()); }

// --- Editing ----------------------------------------------------------------

qsizetype LineEditor::HistoryBytes() const {
    qsizetype bytes = qsizetype(history_.capacity() * sizeof(Command));
    for (const Command& command : history_)
        bytes += BufferBytes(command.chars);
    return bytes;
}

// Typing "a" at 5 records Insert at 5; "b" at 6 then continues the run (LastPos 5 plus step 1 is
// 6) and joins it, so one undo takes both. A cursor move between them sets separator_, and the
// next command opens a new step.
void LineEditor::AddCommand(Command command) {
    // What could have been redone is gone, and no longer counted.
    for (auto redo = history_.begin() + undo_state_; redo != history_.end(); ++redo)
        history_bytes_ -= redo->Bytes();
    // The redo entries' bytes were subtracted before erasing them, keeping history_bytes_ equal to
    // what the entries left hold, which TrimHistory trusts.
    history_.erase(history_.begin() + undo_state_, history_.end());
    // The stock line edit records an insertion with the cursor already past
    // its first character, and so the step's start, where a redo leaves the
    // cursor, is there.
    if (separator_ && undo_state_ > 0 && history_[undo_state_ - 1].type != CommandType::Separator) {
        // A separator is only added after another entry; for an insertion its cursor is one past
        // the insertion's start.
        history_.push_back(Command{CommandType::Separator, command.type == CommandType::Insert ? command.pos + 1 : cursor_,
                                   selection_start_, selection_end_, {}});
        history_bytes_ += history_.back().Bytes();
    }
    separator_ = false;
    // A command that continues the last run joins it.
    if (!history_.empty() && command.Count() == 1) {
        // Only single-character commands join a run; a longer one becomes its own entry.
        Command& last = history_.back();
        if (last.type == command.type && last.Count() > 0 && last.selection_start == command.selection_start &&
            last.selection_end == command.selection_end && command.pos == last.LastPos() + last.Step()) {
            AppendToLast(command.chars);
            undo_state_ = int(history_.size());
            TrimHistory();
            return;
        }
    }
    history_bytes_ += command.Bytes();
    history_.push_back(std::move(command));
    undo_state_ = int(history_.size());
    TrimHistory();
}

// Bytes are counted before and after the append, since appending may grow the buffer's capacity.
void LineEditor::AppendToLast(QStringView chars) {
    Command& last = history_.back();
    history_bytes_ -= last.Bytes();
    last.chars.append(chars);
    history_bytes_ += last.Bytes();
}

void LineEditor::TrimHistory() {
    // Forget the oldest steps, never the one being made: that starts at the
    // last separator.
    if (history_bytes_ <= kHistoryBudget)
        return;
    // With entries Insert, Insert, Separator, Insert, Separator, Insert and undo_state_ 6, the
    // step being made starts at 4; if one entry must go to get under fifteen sixteenths of the
    // budget, the drop runs on to the separator at 2 and past it, leaving Insert, Separator,
    // Insert with undo_state_ 3.
    qsizetype last_step = undo_state_ - 1;
    while (last_step > 0 && history_[last_step].type != CommandType::Separator)
        --last_step;
    qsizetype drop = 0;
    qsizetype bytes = history_bytes_;
    while (bytes > kHistoryTrimmed && drop < last_step) {
        bytes -= history_[drop].Bytes();
        ++drop;
    }
    if (drop == 0)
        return;
    // Forget whole steps: up to the next separator, and that too, since a
    // history never starts with one.
    while (drop < last_step && history_[drop].type != CommandType::Separator) {
        bytes -= history_[drop].Bytes();
        ++drop;
    }
    while (drop < undo_state_ - 1 && history_[drop].type == CommandType::Separator) {
        bytes -= history_[drop].Bytes();
        ++drop;
    }
    history_.erase(history_.begin(), history_.begin() + drop);
    history_bytes_ = bytes;
    undo_state_ -= int(drop);
}

// Each edit other than setText's reaches the bookkeeping and the TextReplaced hook through here,
// with text_ already changed; text_dirty_ makes FinishChange emit the text signals.
void LineEditor::Replaced(qsizetype at, const QString& removed, qsizetype inserted) {
    TextChangedAt(at, removed.size(), inserted);
    TextReplaced(at, removed, inserted);
    text_dirty_ = true;
}

// A text of several characters is recorded as its first character, which joins or starts a run as
// typing would, with the rest then appended to that entry: pasting "xyz" at 4 gives one Insert at
// 4 of "xyz", and undo removes three units at 4.
void LineEditor::InsertAtCursor(const QString& text) {
    if (hasSelectedText())
        AddCommand(Command{CommandType::SetSelection, cursor_, selection_start_, selection_end_, {}});
    if (text.isEmpty())
        return;
    if (QAccessible::isActive()) {
        QAccessibleTextInsertEvent event(this, cursor_, text);
        QAccessible::updateAccessibility(&event);
    }
    const int at = cursor_;
    text_.insert(at, text);
    // One run of insertions, as typing character by character would make.
    if (text.size() == 1) {
        AddCommand(Command{CommandType::Insert, at, -1, -1, text});
    } else {
        AddCommand(Command{CommandType::Insert, at, -1, -1, text.left(1)});
        const Command& last = history_.back();
        if (last.type == CommandType::Insert && last.LastPos() == at) {
            AppendToLast(QStringView(text).mid(1));
            TrimHistory();
        }
    }
    cursor_ = at + int(text.size());
    Replaced(at, QString(), text.size());
}

// Removes one code unit at the cursor, which stays put, recording Remove for a backspace and
// Delete otherwise; callers call again for a surrogate pair's other half or the rest of a cluster.
void LineEditor::DeleteAtCursor(bool backspace) {
    if (cursor_ >= text_.size())
        return;
    if (hasSelectedText())
        AddCommand(Command{CommandType::SetSelection, cursor_, selection_start_, selection_end_, {}});
    const QString removed(text_[cursor_]);
    AddCommand(Command{backspace ? CommandType::Remove : CommandType::Delete, cursor_, -1, -1, removed});
    if (QAccessible::isActive()) {
        QAccessibleTextRemoveEvent event(this, cursor_, removed);
        QAccessible::updateAccessibility(&event);
    }
    text_.remove(cursor_, 1);
    Replaced(cursor_, removed, 0);
}

// Characters are stored in the order a backspace from the selection's end would remove them:
// selecting "cde" at 2..5 with the cursor at 5 records RemoveSelection at 4 of "edc", LastPos 2,
// and undo reverses it to "cde", inserts it at 2 and puts the cursor at 5.
void LineEditor::RemoveSelected() {
    if (selection_start_ >= selection_end_ || selection_end_ > text_.size())
        return;
    Separate();
    AddCommand(Command{CommandType::SetSelection, cursor_, selection_start_, selection_end_, {}});
    const QString removed = text_.mid(selection_start_, selection_end_ - selection_start_);
    auto reversed = [](QStringView s) {
        QString r(s.size(), Qt::Uninitialized);
        std::reverse_copy(s.begin(), s.end(), r.begin());
        return r;
    };
    if (selection_start_ <= cursor_ && cursor_ < selection_end_) {
        // The cursor inside the selection: two runs, so that undo puts it
        // back where it was.
        const int first = cursor_ - selection_start_ + 1;
        AddCommand(Command{CommandType::DeleteSelection, cursor_, -1, 1, reversed(QStringView(removed).left(first))});
        if (selection_end_ - 1 > cursor_)
            AddCommand(Command{CommandType::DeleteSelection, selection_end_ - 1 - cursor_ + selection_start_ - 1, -1, -1,
                               reversed(QStringView(removed).mid(first))});
    } else {
        AddCommand(Command{CommandType::RemoveSelection, selection_end_ - 1, -1, -1, reversed(removed)});
    }
    if (QAccessible::isActive()) {
        QAccessibleTextRemoveEvent event(this, selection_start_, removed);
        QAccessible::updateAccessibility(&event);
    }
    text_.remove(selection_start_, removed.size());
    // The cursor moves back by the part of the selection before it: with 2..5 selected, a cursor
    // at 7 goes to 4, one at 3 to 2.
    if (cursor_ > selection_start_)
        cursor_ -= std::min(cursor_, selection_end_) - selection_start_;
    const int at = selection_start_;
    Deselect();
    Replaced(at, removed, 0);
}

// Typing or pasting over a selection replaces it, and both changes reach one FinishChange.
void LineEditor::insert(const QString& text) {
    RemoveSelected();
    InsertAtCursor(text);
    FinishChange(true);
}

// Removes one code point, a surrogate pair whole: its low half first, then the high half one place
// earlier, which join as one Remove run.
void LineEditor::backspace() {
    if (hasSelectedText()) {
        RemoveSelected();
    } else if (cursor_ > 0) {
        --cursor_;
        if (cursor_ > 0 && text_[cursor_].isLowSurrogate() && text_[cursor_ - 1].isHighSurrogate()) {
            DeleteAtCursor(true);
            --cursor_;
        }
        DeleteAtCursor(true);
    }
    FinishChange(true);
}

// Removes the whole cluster after the cursor, one code unit at a time at the same place; the
// Delete commands join into one run, so one undo restores it.
void LineEditor::del() {
    if (hasSelectedText()) {
        RemoveSelected();
    } else {
        int n = NextCursorPosition(cursor_) - cursor_;
        while (n-- > 0)
            DeleteAtCursor(false);
    }
    FinishChange(true);
}

void LineEditor::DeleteSelected() {
    if (!hasSelectedText())
        return;
    if (hasFocus())
        QGuiApplication::inputMethod()->reset();
    RemoveSelected();
    // The separator after it keeps later typing out of this removal's undo step.
    Separate();
    FinishChange(true);
}

void LineEditor::Copy(QClipboard::Mode mode) const {
    const QString selected = selectedText();
    if (!selected.isEmpty())
        QGuiApplication::clipboard()->setText(selected, mode);
}

void LineEditor::copy() const { Copy(QClipboard::Clipboard); }

// Separators on both sides make a paste its own undo step. An empty clipboard with a selection
// still removes the selection.
void LineEditor::Paste(QClipboard::Mode mode) {
    const QString clip = QGuiApplication::clipboard()->text(mode);
    if (!clip.isEmpty() || hasSelectedText()) {
        Separate();
        insert(clip);
        Separate();
    }
}

void LineEditor::paste() { Paste(QClipboard::Clipboard); }

// The removal goes through del, so undo brings the cut text back.
void LineEditor::cut() {
    if (hasSelectedText()) {
        copy();
        del();
    }
}

// The input method is reset first, so no pre-edit stays over text the undo changes.
void LineEditor::undo() {
    if (hasFocus())
        QGuiApplication::inputMethod()->reset();
    InternalUndo();
    FinishChange(true);
}

void LineEditor::redo() {
    if (hasFocus())
        QGuiApplication::inputMethod()->reset();
    InternalRedo();
    FinishChange(true);
}

// ApplyInsert and ApplyRemove change the text for undo and redo without touching the history.
void LineEditor::ApplyInsert(int at, const QString& chars) {
    if (QAccessible::isActive()) {
        QAccessibleTextInsertEvent event(this, at, chars);
        QAccessible::updateAccessibility(&event);
    }
    text_.insert(at, chars);
    Replaced(at, QString(), chars.size());
}

void LineEditor::ApplyRemove(int at, int count) {
    const QString removed = text_.mid(at, count);
    if (QAccessible::isActive()) {
        QAccessibleTextRemoveEvent event(this, at, removed);
        QAccessible::updateAccessibility(&event);
    }
    text_.remove(at, count);
    Replaced(at, removed, 0);
}

// Walks back from undo_state_ until a step ends: after a plain command it stops before a separator
// or a plain command of another kind, after a selection entry only before a separator, and a
// separator met is passed over. With Insert "ab", Separator, Remove "c" and undo_state_ 3, one
// undo restores "c"; the next passes the separator and removes "ab".
void LineEditor::InternalUndo() {
    if (!isUndoAvailable())
        return;
    Deselect();
    while (undo_state_ > 0) {
        const Command& command = history_[--undo_state_];
        const int n = command.Count();
        switch (command.type) {
        case CommandType::Insert:
            ApplyRemove(command.pos, n);
            cursor_ = command.pos;
            break;
        case CommandType::SetSelection:
            selection_start_ = command.selection_start;
            selection_end_ = command.selection_end;
            cursor_ = command.pos;
            break;
        case CommandType::Remove:
        case CommandType::RemoveSelection: {
            QString chars(command.chars);
            std::reverse(chars.begin(), chars.end());
            // Backspacing "c" then "b" in "abc" records Remove at 2 of "cb", LastPos 1; undo
            // inserts "bc" at 1 and leaves the cursor at 3.
            ApplyInsert(command.LastPos(), chars);
            cursor_ = command.pos + 1;
            break;
        }
        case CommandType::Delete:
        case CommandType::DeleteSelection: {
            QString chars(command.chars);
            if (command.Step() < 0)
                std::reverse(chars.begin(), chars.end());
            // A Delete run has step 0, so pos and LastPos agree; a DeleteSelection run, recorded
            // backwards, is reversed like a Remove.
            ApplyInsert(std::min(command.pos, command.LastPos()), chars);
            cursor_ = command.pos;
            break;
        }
        case CommandType::Separator:
            continue;
        }
        if (undo_state_ > 0) {
            const Command& next = history_[undo_state_ - 1];
            if (next.type != command.type && IsBefore(next.type, CommandType::RemoveSelection) &&
                (IsBefore(command.type, CommandType::RemoveSelection) || next.type == CommandType::Separator))
                break;
        }
    }
    text_dirty_ = true;
    EmitCursorChanged();
}

// Redoes forward through the separator that closes a step, putting back the cursor and selection
// recorded there, and stops before the command after it; a plain command followed by a plain one
// of another kind also ends the redo, while selection entries run on.
void LineEditor::InternalRedo() {
    if (!isRedoAvailable())
        return;
    Deselect();
    while (undo_state_ < int(history_.size())) {
        const Command& command = history_[undo_state_++];
        const int n = command.Count();
        switch (command.type) {
        case CommandType::Insert:
            ApplyInsert(command.pos, command.chars);
            cursor_ = command.pos + n;
            break;
        case CommandType::SetSelection:
        case CommandType::Separator:
            selection_start_ = command.selection_start;
            selection_end_ = command.selection_end;
            cursor_ = command.pos;
            break;
        case CommandType::Remove:
        case CommandType::Delete:
        case CommandType::RemoveSelection:
        case CommandType::DeleteSelection:
            ApplyRemove(std::min(command.pos, command.LastPos()), n);
            selection_start_ = command.selection_start;
            selection_end_ = command.selection_end;
            cursor_ = command.LastPos();
            break;
        }
        if (undo_state_ < int(history_.size())) {
            const Command& next = history_[undo_state_];
            if (next.type != command.type && IsBefore(command.type, CommandType::RemoveSelection) &&
                next.type != CommandType::Separator &&
                (IsBefore(next.type, CommandType::RemoveSelection) || command.type == CommandType::Separator))
                break;
        }
    }
    // A step recorded before its first character was in place can leave the
    // cursor or the selection past the text's end; the stock line edit keeps
    // them there, and its next key then pads the text with a space. Here
    // they stay within the text.
    const int size = int(text_.size());
    cursor_ = std::clamp(cursor_, 0, size);
    selection_start_ = std::clamp(selection_start_, 0, size);
    selection_end_ = std::clamp(selection_end_, selection_start_, size);
    text_dirty_ = true;
    EmitCursorChanged();
}

// Signals go in a fixed order: textEdited, only for the user's edits, and textChanged; then
// selectionChanged; then cursorPositionChanged.
void LineEditor::FinishChange(bool edited) {
    if (text_dirty_) {
        text_dirty_ = false;
        // Listeners hear the text this change made, even when one of them
        // sets another while the signals are on their way.
        const QString actual = text_;
        // Editing is finished at the next focus out after any change, the
        // program's own as well, as the stock line edit reports it.
        edited_ = true;
        if (edited)
            Q_EMIT textEdited(actual);
        Q_EMIT textChanged(actual);
        updateMicroFocus();
    }
    if (selection_dirty_) {
        selection_dirty_ = false;
        SelectionChanged();
    }
    // When the cursor has not moved, the input method is told here, since EmitCursorChanged tells
    // it only of moves.
    if (cursor_ == reported_cursor_)
        updateMicroFocus();
    EmitCursorChanged();
    update();
}

// Does nothing here. It runs with text_ already changed and before any signal, given the change's
// start, the removed text and the inserted length in code units.
void LineEditor::TextReplaced(qsizetype, QStringView, qsizetype) {}

void LineEditor::EmitCursorChanged() {
    if (cursor_ == reported_cursor_)
        return;
    const int old = reported_cursor_;
    reported_cursor_ = cursor_;
    update();
    Q_EMIT cursorPositionChanged(old, cursor_);
    updateMicroFocus();
    // With a selection, SelectionChanged reports the cursor along with it instead.
    if (!hasSelectedText() && QAccessible::isActive()) {
        QAccessibleTextCursorEvent event(this, cursor_);
        QAccessible::updateAccessibility(&event);
    }
}

void LineEditor::SelectionChanged() {
    // During a pre-edit the cursor's visibility is left alone; otherwise it shows in a selection
    // only where the style blinks it there, and without one whenever the box has focus.
    if (preedit_.isEmpty())
        SetCursorVisible(hasSelectedText() ? CursorShownInSelection() : hasFocus());
    Q_EMIT selectionChanged();
    if (QAccessible::isActive()) {
        QAccessibleTextSelectionEvent event(this, selectionStart(), selectionEnd());
        event.setCursorPosition(cursor_);
        QAccessible::updateAccessibility(&event);
    }
    update();
    updateMicroFocus();
}

void LineEditor::Separate() { separator_ = true; }

// With mark, the selection's end away from the cursor stays as the anchor: with 2..5 selected and
// the cursor at 5, moving to 4 selects 2..4; with the cursor at 2, moving to 6 selects 5..6. A
// pre-edit is committed first, and a move to another place ends the current undo step.
void LineEditor::MoveCursor(int position, bool mark) {
    CommitPreedit();
    if (position != cursor_)
        Separate();
    if (mark) {
        int anchor;
        if (selection_end_ > selection_start_ && cursor_ == selection_start_)
            anchor = selection_end_;
        else if (selection_end_ > selection_start_ && cursor_ == selection_end_)
            anchor = selection_start_;
        else
            anchor = cursor_;
        selection_start_ = std::min(anchor, position);
        selection_end_ = std::max(anchor, position);
    } else {
        Deselect();
    }
    cursor_ = position;
    // selection_dirty_ is cleared because the signal goes out now, not in a later FinishChange.
    if (mark || selection_dirty_) {
        selection_dirty_ = false;
        SelectionChanged();
    }
    EmitCursorChanged();
}

// Each step is one cluster, not one code unit; a negative count moves backwards.
void LineEditor::cursorForward(bool mark, int steps) {
    int c = cursor_;
    if (steps > 0) {
        while (steps-- > 0)
            c = NextCursorPosition(c);
    } else if (steps < 0) {
        while (steps++ < 0)
            c = PreviousCursorPosition(c);
    }
    MoveCursor(c, mark);
}

void LineEditor::cursorBackward(bool mark, int steps) { cursorForward(mark, -steps); }
void LineEditor::cursorWordForward(bool mark) { MoveCursor(NextWordStart(cursor_), mark); }
void LineEditor::cursorWordBackward(bool mark) { MoveCursor(PreviousWordStart(cursor_), mark); }
void LineEditor::home(bool mark) { MoveCursor(0, mark); }
void LineEditor::end(bool mark) { MoveCursor(int(text_.size()), mark); }

// Starting from position + 1 makes PreviousWordStart find the start of the word holding position.
// In "foo bar", a double click at 1 selects 0..3: NextWordStart gives 4 and the space is trimmed,
// but the end never goes below position.
void LineEditor::SelectWordAt(int position) {
    int next = position + 1;
    if (next > text_.size())
        --next;
    const int start = PreviousWordStart(next);
    MoveCursor(start, false);
    int end = NextWordStart(start);
    while (end > position && text_[end - 1].isSpace())
        --end;
    MoveCursor(end, true);
}

// --- Input method -----------------------------------------------------------

void LineEditor::CommitPreedit() {
    // A commit normally arrives through inputMethodEvent, which empties preedit_; a pre-edit still
    // there afterwards is dropped without entering the text.
    if (preedit_.isEmpty())
        return;
    QGuiApplication::inputMethod()->commit();
    if (preedit_.isEmpty())
        return;
    preedit_cursor_ = 0;
    preedit_.clear();
    preedit_formats_.clear();
    layout_dirty_ = true;
    update();
}

// replacementStart is relative to the cursor. With the cursor at 10, a replacement from -2 of
// length 2 and commit "xy", units 8..10 are removed and "xy" inserted at 8, leaving the cursor at
// 10; c is the cursor used when nothing is committed.
void LineEditor::inputMethodEvent(QInputMethodEvent* event) {
    const bool getting_input =
        !event->commitString().isEmpty() || event->preeditString() != preedit_ || event->replacementLength() > 0;
    bool cursor_changed = false;
    bool selection_change = false;
    if (getting_input)
        RemoveSelected();

    int c = cursor_;
    if (event->replacementStart() <= 0)
        c += int(event->commitString().size()) - std::min(-event->replacementStart(), event->replacementLength());
    cursor_ += event->replacementStart();
    if (cursor_ < 0)
        cursor_ = 0;
    if (event->replacementLength()) {
        selection_start_ = cursor_;
        selection_end_ = int(std::min<qsizetype>(qsizetype(cursor_) + event->replacementLength(), text_.size()));
        RemoveSelected();
    }
    if (!event->commitString().isEmpty()) {
        InsertAtCursor(event->commitString());
        cursor_changed = true;
    } else {
        cursor_ = int(std::clamp<qsizetype>(c, 0, text_.size()));
    }
    // Selection attributes give absolute text positions; a zero length clears the selection.
    for (const QInputMethodEvent::Attribute& a : event->attributes()) {
        if (a.type == QInputMethodEvent::Selection) {
            cursor_ = int(std::clamp<qsizetype>(qsizetype(a.start) + a.length, 0, text_.size()));
            if (a.length) {
                selection_start_ = int(std::clamp<qsizetype>(a.start, 0, text_.size()));
                selection_end_ = cursor_;
                if (selection_end_ < selection_start_)
                    std::swap(selection_start_, selection_end_);
                selection_change = true;
            } else {
                if (selection_start_ != selection_end_)
                    selection_change = true;
                selection_start_ = selection_end_ = 0;
            }
            cursor_changed = true;
        }
    }
    preedit_ = event->preeditString();
    const int old_preedit_cursor = preedit_cursor_;
    preedit_cursor_ = int(preedit_.size());
    hide_cursor_ = false;
    preedit_formats_.clear();
    for (const QInputMethodEvent::Attribute& a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            preedit_cursor_ = a.start;
            hide_cursor_ = !a.length;
        } else if (a.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            if (format.isValid()) {
                QTextLayout::FormatRange range;
                // Format ranges are stored in text positions, counted from the cursor where the
                // pre-edit sits; LayOut shifts them into the stretch's.
                range.start = a.start + cursor_;
                range.length = a.length;
                range.format = format;
                preedit_formats_.append(range);
            }
        }
    }
    layout_dirty_ = true;
    update();
    if (cursor_changed)
        EmitCursorChanged();
    else if (preedit_cursor_ != old_preedit_cursor)
        updateMicroFocus();
    if (getting_input)
        FinishChange(true);
    if (selection_change)
        SelectionChanged();
}

QVariant LineEditor::inputMethodQuery(Qt::InputMethodQuery query) const { return inputMethodQuery(query, QVariant()); }

// Answers may lay out the text again, which the cast to self allows.
QVariant LineEditor::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const {
    auto* self = const_cast<LineEditor*>(this);
    // An input method sees the text around the cursor, never all of a long
    // one; positions it is told are within that stretch.
    const bool whole = text_.size() <= 2 * kSurroundingUnits;
    // In an ASCII text of 10000 units with the cursor at 5000, the window is 3976..6024, so
    // ImCursorPosition answers 1024 while ImAbsolutePosition answers 5000.
    qsizetype window_from = whole ? 0 : std::max<qsizetype>(0, cursor_ - kSurroundingUnits);
    qsizetype window_to = whole ? text_.size() : std::min(text_.size(), qsizetype(cursor_) + kSurroundingUnits);
    KeepPairsWhole(text_, &window_from, &window_to);
    auto relative = [&](qsizetype p) { return int(std::clamp(p, window_from, window_to) - window_from); };
    switch (query) {
    case Qt::ImEnabled:
        // As the stock line edit answers; a read-only one turns input
        // methods off by its attribute instead.
        return isEnabled();
    case Qt::ImCursorRectangle:
        return cursorRect();
    case Qt::ImAnchorRectangle: {
        if (!hasSelectedText())
            return cursorRect();
        return self->RectForPosition(cursor_ == selection_start_ ? selection_end_ : selection_start_);
    }
    case Qt::ImFont:
        return font();
    case Qt::ImAbsolutePosition:
    case Qt::ImCursorPosition: {
        const QPointF point = argument.toPointF();
        if (!point.isNull()) {
            const int at = self->PositionAtX(qRound(point.x()), false);
            return query == Qt::ImAbsolutePosition ? at : relative(at);
        }
        return query == Qt::ImAbsolutePosition ? cursor_ : relative(cursor_);
    }
    case Qt::ImSurroundingText:
        return text_.mid(window_from, window_to - window_from);
    case Qt::ImCurrentSelection:
        // At most as much as the surrounding text, without copying all of
        // a long selection first.
        return hasSelectedText() ? text_.mid(selection_start_, std::min<qsizetype>(selection_end_ - selection_start_,
                                                                                   2 * kSurroundingUnits))
                                 : QString();
    case Qt::ImMaximumTextLength:
        return std::numeric_limits<int>::max();
    case Qt::ImAnchorPosition: {
        int anchor = cursor_;
        if (hasSelectedText())
            anchor = selection_start_ == cursor_ ? selection_end_ : selection_start_;
        return relative(anchor);
    }
    case Qt::ImReadOnly:
        return read_only_;
    // Up to 1024 units before the cursor or the given point, apart from the surrounding window.
    case Qt::ImTextBeforeCursor: {
        const QPointF point = argument.toPointF();
        const int at = point.isNull() ? cursor_ : self->PositionAtX(qRound(point.x()), false);
        const qsizetype start = std::max<qsizetype>(0, at - kSurroundingUnits);
        return text_.mid(start, at - start);
    }
    case Qt::ImTextAfterCursor: {
        const QPointF point = argument.toPointF();
        const int at = point.isNull() ? cursor_ : self->PositionAtX(qRound(point.x()), false);
        return text_.mid(at, kSurroundingUnits);
    }
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// --- Keys -------------------------------------------------------------------

bool LineEditor::event(QEvent* event) {
    switch (event->type()) {
    // A context menu is swallowed while a pre-edit is being composed.
    case QEvent::ContextMenu:
        if (!preedit_.isEmpty())
            return true;
        break;
    case QEvent::WindowActivate:
        // Deferred until the activation's focus changes are delivered; a box then left without
        // focus loses its selection.
        QTimer::singleShot(0, this, [this] {
            if (!hasFocus() && hasSelectedText())
                deselect();
        });
        break;
    case QEvent::ShortcutOverride:
        ShortcutOverride(static_cast<QKeyEvent*>(event));
        break;
    // Showing a focused box starts the blink, as gaining focus does.
    case QEvent::Show:
        if (hasFocus()) {
            SetBlinking(true);
            if ((!hasSelectedText() && preedit_.isEmpty()) || CursorShownInSelection())
                SetCursorVisible(true);
        }
        break;
    case QEvent::Hide:
        SetBlinking(false);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// Accepting the override keeps a key that is also an application shortcut for the box, so
// keyPressEvent gets it. Moving and copying keys are always kept; editing keys only while the box
// is editable.
void LineEditor::ShortcutOverride(QKeyEvent* ke) {
    if (ke->matches(QKeySequence::Copy) || ke->matches(QKeySequence::MoveToNextWord) ||
        ke->matches(QKeySequence::MoveToPreviousWord) || ke->matches(QKeySequence::MoveToStartOfLine) ||
        ke->matches(QKeySequence::MoveToEndOfLine) || ke->matches(QKeySequence::MoveToStartOfDocument) ||
        ke->matches(QKeySequence::MoveToEndOfDocument) || ke->matches(QKeySequence::SelectNextWord) ||
        ke->matches(QKeySequence::SelectPreviousWord) || ke->matches(QKeySequence::SelectStartOfLine) ||
        ke->matches(QKeySequence::SelectEndOfLine) || ke->matches(QKeySequence::SelectStartOfBlock) ||
        ke->matches(QKeySequence::SelectEndOfBlock) || ke->matches(QKeySequence::SelectStartOfDocument) ||
        ke->matches(QKeySequence::SelectAll) || ke->matches(QKeySequence::SelectEndOfDocument)) {
        ke->accept();
    } else if (ke->matches(QKeySequence::Paste) || ke->matches(QKeySequence::Cut) ||
               ke->matches(QKeySequence::Redo) || ke->matches(QKeySequence::Undo) ||
               ke->matches(QKeySequence::DeleteCompleteLine)) {
        if (!read_only_)
            ke->accept();
    } else if (ke->modifiers() == Qt::NoModifier || ke->modifiers() == Qt::ShiftModifier ||
               ke->modifiers() == Qt::KeypadModifier) {
        // Keys below Qt::Key_Escape are character keys, typed text when unmodified or shifted.
        if (ke->key() < Qt::Key_Escape) {
            if (!read_only_)
                ke->accept();
        } else {
            switch (ke->key()) {
            case Qt::Key_Delete:
            case Qt::Key_Backspace:
                if (!read_only_)
                    ke->accept();
                break;
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_Left:
            case Qt::Key_Right:
                ke->accept();
                break;
            default:
                break;
            }
        }
    }
}

// Format characters such as joiners are accepted even with Ctrl held; otherwise Ctrl and
// Ctrl+Shift combinations are rejected, and printable characters, private-use ones and a whole
// surrogate pair are accepted.
bool LineEditor::AcceptableInput(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format)
        return true;
    if (event->modifiers() == Qt::ControlModifier || event->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    if (c.isPrint())
        return true;
    if (c.category() == QChar::Other_PrivateUse)
        return true;
    return c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
}

void LineEditor::keyPressEvent(QKeyEvent* event) {
    ProcessKey(event);
    if (event->isAccepted())
        UpdateBlinking();
}

void LineEditor::ProcessKey(QKeyEvent* event) {
    // Enter commits and hides the input method, emits returnPressed and editingFinished, and is
    // ignored so that it goes on to the parent, such as a dialog's default button.
    if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return) {
        QInputMethod* input_method = QGuiApplication::inputMethod();
        input_method->commit();
        input_method->hide();
        Q_EMIT returnPressed();
        edited_ = false;
        Q_EMIT editingFinished();
        event->ignore();
        return;
    }
    // The arrow keys act visually: in a right-to-left text, the next character is backwards in the
    // text.
    const bool right_to_left = TextDirection() == Qt::RightToLeft;
    bool unknown = false;
    if (event->matches(QKeySequence::Undo)) {
        if (!read_only_)
            undo();
    } else if (event->matches(QKeySequence::Redo)) {
        if (!read_only_)
            redo();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Paste)) {
        if (!read_only_) {
            QClipboard::Mode mode = QClipboard::Clipboard;
            if (X11KeyBindings() && event->modifiers() == (Qt::CTRL | Qt::SHIFT) && event->key() == Qt::Key_Insert)
                mode = QClipboard::Selection;
            Paste(mode);
        }
    } else if (event->matches(QKeySequence::Cut)) {
        if (!read_only_)
            cut();
    } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
        if (!read_only_) {
            // The length is cut at the text's end, so this selects from the cursor to the end.
            setSelection(cursor_, int(text_.size()));
            copy();
            del();
        }
    } else if (event->matches(QKeySequence::MoveToStartOfLine) || event->matches(QKeySequence::MoveToStartOfBlock)) {
        home(false);
    } else if (event->matches(QKeySequence::MoveToEndOfLine) || event->matches(QKeySequence::MoveToEndOfBlock)) {
        end(false);
    } else if (event->matches(QKeySequence::SelectStartOfLine) || event->matches(QKeySequence::SelectStartOfBlock)) {
        home(true);
    } else if (event->matches(QKeySequence::SelectEndOfLine) || event->matches(QKeySequence::SelectEndOfBlock)) {
        end(true);
    } else if (event->matches(QKeySequence::MoveToNextChar)) {
        if (hasSelectedText() && X11KeyBindings())
            MoveCursor(selectionEnd(), false);
        else
            cursorForward(false, right_to_left ? -1 : 1);
    } else if (event->matches(QKeySequence::SelectNextChar)) {
        cursorForward(true, right_to_left ? -1 : 1);
    } else if (event->matches(QKeySequence::MoveToPreviousChar)) {
        if (hasSelectedText() && X11KeyBindings())
            MoveCursor(selectionStart(), false);
        else
            cursorForward(false, right_to_left ? 1 : -1);
    } else if (event->matches(QKeySequence::SelectPreviousChar)) {
        cursorForward(true, right_to_left ? 1 : -1);
    } else if (event->matches(QKeySequence::MoveToNextWord)) {
        right_to_left ? cursorWordBackward(false) : cursorWordForward(false);
    } else if (event->matches(QKeySequence::MoveToPreviousWord)) {
        right_to_left ? cursorWordForward(false) : cursorWordBackward(false);
    } else if (event->matches(QKeySequence::SelectNextWord)) {
        right_to_left ? cursorWordBackward(true) : cursorWordForward(true);
    } else if (event->matches(QKeySequence::SelectPreviousWord)) {
        right_to_left ? cursorWordForward(true) : cursorWordBackward(true);
    } else if (event->matches(QKeySequence::Delete)) {
        if (!read_only_)
            del();
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        // A selection moves its cursor end by a word first, and what is then
        // selected goes, as in the stock line edit: a selection made
        // backwards from here may shrink to nothing and leave the text.
        if (!read_only_) {
            cursorWordForward(true);
            if (hasSelectedText())
                del();
        }
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        if (!read_only_) {
            cursorWordBackward(true);
            if (hasSelectedText())
                del();
        }
    } else if (event->matches(QKeySequence::DeleteCompleteLine)) {
        if (!read_only_) {
            setSelection(0, int(text_.size()));
            copy();
            del();
        }
    } else if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_Backspace) {
            if (!read_only_) {
                cursorWordBackward(true);
                del();
            }
        } else {
            unknown = true;
        }
    } else if (event->key() == Qt::Key_Backspace) {
        if (!read_only_)
            backspace();
    } else {
        unknown = true;
    }

    // A key no binding claims is typed when the box is editable and the text acceptable, returning
    // before the copy below.
    if (unknown && !read_only_ && AcceptableInput(event)) {
        insert(event->text());
        event->accept();
        return;
    }
    if (unknown) {
        event->ignore();
        return;
    }
    // After any other handled key the selection goes to the primary selection where the platform
    // has one.
    if (QGuiApplication::clipboard()->supportsSelection())
        Copy(QClipboard::Selection);
    event->accept();
}

// --- Cursor blinking ----------------------------------------------------------

void LineEditor::SetBlinking(bool enabled) {
    // While blinking, a change of the platform's flash time restarts the timer with the new
    // period.
    if (blinking_ == enabled)
        return;
    blinking_ = enabled;
    if (enabled)
        connect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this,
                &LineEditor::UpdateBlinking);
    else
        disconnect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this,
                   &LineEditor::UpdateBlinking);
    UpdateBlinking();
}

// The cursor flips every half flash period: 1000 ms toggles it every 500 ms, and below 2 ms no
// timer runs and it stays on. Each call also shows it at once, so a key press restarts the blink
// with the cursor on.
void LineEditor::UpdateBlinking() {
    blink_timer_.stop();
    if (blinking_ && !read_only_) {
        const int flash = QGuiApplication::styleHints()->cursorFlashTime();
        if (flash >= 2)
            blink_timer_.start(flash / 2, this);
    }
    blink_on_ = true;
    update();
}

bool LineEditor::CursorShownInSelection() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &option, this);
}

void LineEditor::SetCursorVisible(bool visible) {
    if (cursor_visible_ == visible)
        return;
    cursor_visible_ = visible;
    update();
}

void LineEditor::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blink_timer_.timerId()) {
        blink_on_ = !blink_on_;
        update();
    } else if (event->timerId() == triple_click_timer_.timerId()) {
        // This timer only has to be active: its ending closes the time in which a third click
        // counts.
        triple_click_timer_.stop();
    } else if (event->timerId() == drag_timer_.timerId()) {
        DragOut();
    } else {
        QWidget::timerEvent(event);
    }
}

// --- Focus --------------------------------------------------------------------

void LineEditor::focusInEvent(QFocusEvent* event) {
    // Focus by Tab, Backtab or a shortcut selects the whole text unless something is already
    // selected.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
        if (!hasSelectedText())
            selectAll();
        else
            updateMicroFocus();
    } else if (reason == Qt::MouseFocusReason) {
        updateMicroFocus();
    }
    SetBlinking(true);
    if ((!hasSelectedText() && preedit_.isEmpty()) || CursorShownInSelection())
        SetCursorVisible(true);
    update();
}

void LineEditor::focusOutEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    // Focus lost to another window or a popup keeps the selection.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        deselect();
    SetCursorVisible(false);
    SetBlinking(false);
    // editingFinished follows once after any change, except when focus only went to a popup that
    // is the box's own child, such as its context menu.
    if (reason != Qt::PopupFocusReason ||
        !(QApplication::activePopupWidget() && QApplication::activePopupWidget()->parentWidget() == this)) {
        if (edited_) {
            Q_EMIT editingFinished();
            edited_ = false;
        }
    }
    QWidget::focusOutEvent(event);
}

void LineEditor::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::ActivationChange:
        if (!palette().isEqual(QPalette::Active, QPalette::Inactive))
            update();
        break;
    case QEvent::FontChange:
        // The layout is rebuilt in the new font on the next paint.
        layout_dirty_ = true;
        update();
        break;
    case QEvent::StyleChange:
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void LineEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

// --- Mouse --------------------------------------------------------------------

bool LineEditor::MouseToInputMethod(QMouseEvent* event) {
    // A mouse event on the pre-edit belongs to the input method: a release there is passed on as a
    // click at that offset in the pre-edit, and the caller does nothing more.
    if (preedit_.isEmpty())
        return false;
    const int at = PositionAtX(qRound(event->position().x()), false);
    int in_preedit = at - cursor_;
    if (in_preedit < 0 || in_preedit > preedit_.size())
        in_preedit = -1;
    if (in_preedit < 0)
        return false;
    if (event->type() == QEvent::MouseButtonRelease)
        QGuiApplication::inputMethod()->invokeAction(QInputMethod::Click, in_preedit);
    return true;
}

bool LineEditor::InSelection(int x) {
    if (selection_start_ >= selection_end_)
        return false;
    const int at = PositionAtX(x, true);
    return at >= selection_start_ && at < selection_end_;
}

void LineEditor::mousePressEvent(QMouseEvent* event) {
    press_point_ = event->position().toPoint();
    if (MouseToInputMethod(event))
        return;
    if (event->button() == Qt::RightButton) {
        event->ignore();
        return;
    }
    // A third click near the double click's point, within the double-click interval, selects the
    // whole text.
    if (triple_click_timer_.isActive() &&
        (event->position().toPoint() - triple_click_point_).manhattanLength() < QApplication::startDragDistance()) {
        selectAll();
        return;
    }
    const bool mark = event->modifiers() & Qt::ShiftModifier;
    const int x = event->position().toPoint().x();
    const int at = PositionAtX(x, false);
    // A plain left press inside a selection waits to become a drag, by the timer or by moving far
    // enough, instead of moving the cursor.
    if (!mark && drag_enabled_ && event->button() == Qt::LeftButton && InSelection(x)) {
        if (!drag_timer_.isActive())
            drag_timer_.start(QApplication::startDragTime(), this);
    } else {
        MoveCursor(at, mark);
    }
}

void LineEditor::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        const QPoint point = event->position().toPoint();
        if (drag_timer_.isActive()) {
            if ((press_point_ - point).manhattanLength() > QApplication::startDragDistance())
                DragOut();
        } else {
            // Dragging further than the platform's quick-selection threshold below or above the
            // press point selects to the end or the start, swapped in a right-to-left layout.
            const int threshold = QGuiApplication::styleHints()->mouseQuickSelectionThreshold();
            const bool right_to_left = layoutDirection() == Qt::RightToLeft;
            if (threshold > 0 && point.y() > press_point_.y() + threshold) {
                right_to_left ? home(true) : end(true);
            } else if (threshold > 0 && point.y() + threshold < press_point_.y()) {
                right_to_left ? end(true) : home(true);
            } else if (!preedit_.isEmpty()) {
                // During a pre-edit the selection goes through setSelection, which commits the
                // pre-edit first.
                const int start = PositionAtX(press_point_.x(), false);
                const int current = PositionAtX(point.x(), false);
                if (start != current)
                    setSelection(start, current - start);
            } else {
                MoveCursor(PositionAtX(point.x(), false), true);
            }
        }
    }
    MouseToInputMethod(event);
}

void LineEditor::mouseReleaseEvent(QMouseEvent* event) {
    if (MouseToInputMethod(event))
        return;
    // A press in the selection released before it became a drag clears the selection.
    if (event->button() == Qt::LeftButton && drag_timer_.isActive()) {
        drag_timer_.stop();
        deselect();
        return;
    }
    if (QGuiApplication::clipboard()->supportsSelection()) {
        if (event->button() == Qt::LeftButton) {
            Copy(QClipboard::Selection);
        } else if (!read_only_ && event->button() == Qt::MiddleButton) {
            // The selection is cleared first, so the primary selection is inserted at the cursor
            // instead of replacing it.
            deselect();
            Paste(QClipboard::Selection);
        }
    }
}

void LineEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        MouseToInputMethod(event);
        return;
    }
    int position = PositionAtX(event->position().toPoint().x(), false);
    // Committing changes the text, so the click moves with it: a click on the pre-edit lands
    // inside what was committed, or selects nothing when nothing was, and a click after it moves
    // by the committed length less the pre-edit's.
    if (!preedit_.isEmpty()) {
        const int preedit_at = cursor_;
        const int in_preedit = position - cursor_;
        const int preedit_length = int(preedit_.size());
        const bool on_preedit = in_preedit >= 0 && in_preedit <= preedit_length;
        const qsizetype length = text_.size();
        CommitPreedit();
        const int size_change = int(text_.size() - length);
        if (on_preedit) {
            position = size_change == 0 ? -1 : std::clamp(position, preedit_at, preedit_at + size_change);
        } else if (position > preedit_at) {
            position += size_change - preedit_length;
        }
    }
    if (position >= 0)
        SelectWordAt(position);
    // Opens the time in which a third click near here counts as a triple click.
    triple_click_timer_.start(QApplication::doubleClickInterval(), this);
    triple_click_point_ = event->position().toPoint();
}

// --- Drag and drop ----------------------------------------------------------

void LineEditor::DragOut() {
    // exec runs until the drop is over; the drag owns the mime data.
    drag_timer_.stop();
    auto* data = new QMimeData;
    data->setText(selectedText());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // Dragged text is copied, wherever it is dropped, as from a stock line
    // edit: the box never loses text to a drop it cannot see.
    drag->exec(Qt::CopyAction);
}

// While a text drag is over an editable box the cursor follows the pointer and is drawn, even
// without focus; MoveCursor also drops any selection.
void LineEditor::dragMoveEvent(QDragMoveEvent* event) {
    if (!read_only_ && event->mimeData()->hasFormat(QStringLiteral("text/plain"))) {
        event->acceptProposedAction();
        MoveCursor(PositionAtX(event->position().toPoint().x(), false), false);
        cursor_visible_ = true;
        update();
    }
}

void LineEditor::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void LineEditor::dragLeaveEvent(QDragLeaveEvent*) {
    if (cursor_visible_) {
        cursor_visible_ = false;
        update();
    }
}

void LineEditor::dropEvent(QDropEvent* event) {
    const QString text = event->mimeData()->text();
    if (text.isNull() || read_only_) {
        event->ignore();
        update();
        return;
    }
    // Dropping the box's own text clears the selection first, so insert adds a copy instead of
    // replacing what was dragged.
    if (event->source() == this)
        deselect();
    const int at = PositionAtX(event->position().toPoint().x(), false);
    MoveCursor(at, false);
    cursor_visible_ = false;
    event->acceptProposedAction();
    insert(text);
    // Text dragged within the box is a copy, and stays selected where it
    // was dropped.
    if (event->source() == this)
        setSelection(at, int(text.size()));
}

// --- Context menu -------------------------------------------------------------

void LineEditor::contextMenuEvent(QContextMenuEvent* event) {
    if (QMenu* menu = createStandardContextMenu()) {
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

// Delete needs a selection, and Select All is off when the text is empty or already wholly
// selected; contextMenuEvent has the menu delete itself once closed.
QMenu* LineEditor::createStandardContextMenu() {
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("qt_edit_menu"));
    // Each entry as the stock line edit names it, with its shortcut shown
    // where the platform shows them.
    auto add = [this, popup](const QString& text, bool enabled, const char* name, auto slot) {
        QAction* action = popup->addAction(text);
        action->setEnabled(enabled);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
    };
    if (!read_only_) {
        add(Tr("&Undo") + AccelKey(QKeySequence::Undo), isUndoAvailable(), "edit-undo", &LineEditor::undo);
        add(Tr("&Redo") + AccelKey(QKeySequence::Redo), isRedoAvailable(), "edit-redo", &LineEditor::redo);
        popup->addSeparator();
        add(Tr("Cu&t") + AccelKey(QKeySequence::Cut), hasSelectedText(), "edit-cut", &LineEditor::cut);
    }
    add(Tr("&Copy") + AccelKey(QKeySequence::Copy), hasSelectedText(), "edit-copy", &LineEditor::copy);
    if (!read_only_) {
        add(Tr("&Paste") + AccelKey(QKeySequence::Paste), !QGuiApplication::clipboard()->text().isEmpty(),
            "edit-paste", &LineEditor::paste);
        add(Tr("Delete"), !text_.isEmpty() && hasSelectedText(), "edit-delete", &LineEditor::DeleteSelected);
    }
    if (!popup->isEmpty())
        popup->addSeparator();
    add(Tr("Select All") + AccelKey(QKeySequence::SelectAll),
        !text_.isEmpty() && !(selection_start_ == 0 && selection_end_ == text_.size()), "select-all",
        &LineEditor::selectAll);
    return popup;
}

// --- Painting -----------------------------------------------------------------

void LineEditor::initStyleOption(QStyleOptionFrame* option) const {
    // rect is the widget's contents rectangle; ContentsRect narrows it to the text area.
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    if (read_only_)
        option->state |= QStyle::State_ReadOnly;
    option->features = QStyleOptionFrame::None;
}

// With a font 16 pixels high, an 'x' 7 pixels wide and no text margins, this asks for 123 by 18
// before the style adds its frame.
QSize LineEditor::sizeHint() const {
    ensurePolished();
    const QFontMetrics fm(font());
    const int h = std::max(fm.height(), 14) + 2 + text_margins_.top() + text_margins_.bottom();
    const int w = fm.horizontalAdvance(u'x') * 17 + 2 * kHorizontalMargin + text_margins_.left() + text_margins_.right();
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(w, h), this);
}

// One widest glyph wide, and one line plus its leading, at least 2 pixels, high.
QSize LineEditor::minimumSizeHint() const {
    ensurePolished();
    const QFontMetrics fm = fontMetrics();
    const int h = fm.height() + std::max(2, fm.leading()) + text_margins_.top() + text_margins_.bottom();
    const int w = fm.maxWidth() + text_margins_.left() + text_margins_.right();
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(w, h), this);
}

void LineEditor::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette pal = palette();
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
    const QRect r = ContentsRect();
    p.setClipRect(r);
    // TextOrigin runs before the selection is mapped, since it may lay out again and move the
    // stretch.
    const QPoint top_left = TextOrigin();
    p.setPen(pal.text().color());

    QList<QTextLayout::FormatRange> selections;
    // Only the part of the selection inside the stretch can be drawn; the layout holds nothing
    // else.
    if (hasSelectedText()) {
        const qsizetype from = std::max<qsizetype>(selection_start_, stretch_from_);
        const qsizetype to = std::min<qsizetype>(selection_end_, stretch_from_ + stretch_text_.size());
        if (to > from) {
            QTextLayout::FormatRange range;
            range.start = int(from - stretch_from_);
            range.length = int(to - from);
            range.format.setBackground(pal.brush(QPalette::Highlight));
            range.format.setForeground(pal.brush(QPalette::HighlightedText));
            selections.append(range);
        }
    }
    layout_.draw(&p, top_left, selections, r);
    // The cursor is drawn at its place in the stretch, moved on by the pre-edit's own cursor.
    if (cursor_visible_ && !read_only_ && !hide_cursor_ && blink_on_) {
        const int at = int(cursor_ - stretch_from_) + preedit_cursor_;
        layout_.drawCursor(&p, top_left, at, style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this));
    }
}

} // namespace quendle::ui
