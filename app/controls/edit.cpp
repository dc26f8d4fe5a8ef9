#include "edit.h"

#include <QInputMethodEvent>

#include <algorithm>
#include <limits>
#include <optional>

#include "form.h"
#include "graphemes.h"
#include "undo_history.h"

namespace quendle::ui {

namespace {

// How much of the text around the cursor is kept: enough for any character
// that a Backspace or Delete takes away, and for a word deleted at once.
constexpr qsizetype kExcerptMargin = 256;
// A selection longer than this is not kept; replacing it is counted over the
// whole text.
constexpr qsizetype kLongestSelection = 4096;
// How many code units on either side of a change must be as remembered.
constexpr qsizetype kCheckedUnits = 16;

// Increments a counter for as long as it lives.
class Within {
public:
    explicit Within(int& depth) : depth_(depth) { ++depth_; }
    ~Within() { --depth_; }
    Within(const Within&) = delete;
    Within& operator=(const Within&) = delete;

private:
    int& depth_;
};

} // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    // QLineEdit stops at 32767 characters by default; a pasted text is never cut.
    setMaxLength(std::numeric_limits<int>::max());
    // Before an edit is announced the box still knows what it replaced.
    new UndoHistory(this, [this](const QString& after) -> std::optional<QString> {
        const std::optional<Change> change = Locate(after);
        if (!change)
            return std::nullopt;
        QString before = after.left(change->at);
        before.reserve(after.size() - change->inserted + change->removed);
        before.append(Removed(*change)).append(QStringView(after).mid(change->at + change->inserted));
        return before;
    });
    connect(this, &QLineEdit::textChanged, this, &TEdit::TextChanged);
    connect(this, &QLineEdit::cursorPositionChanged, this, &TEdit::Remember);
    connect(this, &QLineEdit::selectionChanged, this, &TEdit::Remember);
    Remember();
}

void TEdit::TextChanged(const QString& text) {
    if (const std::optional<Change> change = Locate(text)) {
        const QStringView removed = Removed(*change);
        const qsizetype tailored =
            tailored_ - TailoredCount(removed) + TailoredCount(QStringView(text).mid(change->at, change->inserted));
        characters_ = tailored_ == 0 && tailored == 0
                          ? RecountAfterChange(text, characters_, change->at, removed, change->inserted)
                          : GraphemeCount(text);
        tailored_ = tailored;
    } else {
        characters_ = GraphemeCount(text);
        tailored_ = TailoredCount(text);
    }
    units_ = text.size();
    length_ = std::int32_t(std::min<qsizetype>(characters_, std::numeric_limits<std::int32_t>::max()));
    remembered_ = true;
    redo_available_ = false;
    Remember();
    Q_EMIT OnChange(this);
}

std::optional<TEdit::Change> TEdit::Locate(const QString& text) const {
    // Every edit at the cursor goes into the line edit's undo history and
    // cuts off what could be redone; setting the whole text empties the
    // history, an undo makes a redo possible and a redo needed one.
    const bool at_cursor = remembered_ && anywhere_ == 0 && !redo_available_ && isUndoAvailable() && !isRedoAvailable();
    if (!at_cursor)
        return std::nullopt;

    // Such an edit replaces the selection, or inserts at the cursor, or
    // deletes from where the cursor is now.
    const qsizetype growth = text.size() - units_;
    Change change;
    if (selection_end_ > selection_start_) {
        change.at = selection_start_;
        change.removed = selection_end_ - selection_start_;
    } else if (growth > 0) {
        change.at = cursor_;
        change.removed = 0;
    } else if (growth < 0) {
        change.at = cursorPosition();
        change.removed = -growth;
    } else {
        return std::nullopt;
    }
    change.inserted = change.removed + growth;
    const qsizetype at = change.at, removed = change.removed, inserted = change.inserted;
    const qsizetype excerpt_end = excerpt_at_ + excerpt_.size();
    if (inserted < 0 || at < excerpt_at_ || at + removed > excerpt_end || at + inserted > text.size())
        return std::nullopt;

    // What lies on either side of the change must still be as it was.
    const QStringView excerpt(excerpt_);
    const qsizetype left = std::min(kCheckedUnits, at - excerpt_at_);
    const qsizetype right = std::min({kCheckedUnits, excerpt_end - (at + removed), text.size() - (at + inserted)});
    if (excerpt.mid(at - left - excerpt_at_, left) != QStringView(text).mid(at - left, left) ||
        excerpt.mid(at + removed - excerpt_at_, right) != QStringView(text).mid(at + inserted, right))
        return std::nullopt;
    return change;
}

QStringView TEdit::Removed(const Change& change) const {
    return QStringView(excerpt_).mid(change.at - excerpt_at_, change.removed);
}

void TEdit::Remember() {
    if (input_method_ > 0)
        return;
    const QString& text = QLineEdit::text();
    if (text.size() != units_) {
        // Changed, and the change not announced yet.
        remembered_ = false;
        return;
    }
    cursor_ = cursorPosition();
    selection_start_ = hasSelectedText() ? selectionStart() : cursor_;
    selection_end_ = hasSelectedText() ? selectionEnd() : cursor_;
    // Only a text change clears this: a redo moves the cursor before it
    // announces its change, by when nothing may be left to redo.
    redo_available_ = redo_available_ || isRedoAvailable();
    qsizetype from = std::min(cursor_, selection_start_);
    qsizetype to = std::max(cursor_, selection_end_);
    if (to - from > kLongestSelection)
        from = to = cursor_;
    from = std::max<qsizetype>(0, from - kExcerptMargin);
    to = std::min(text.size(), to + kExcerptMargin);
    excerpt_at_ = from;
    excerpt_.resize(to - from);
    std::copy(text.constData() + from, text.constData() + to, excerpt_.data());
}

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
    // An input method may replace text around the cursor, and sets the
    // cursor before the change is announced.
    const int rewrites = event->replacementLength() != 0 || event->replacementStart() != 0 ? 1 : 0;
    anywhere_ += rewrites;
    {
        Within input_method(input_method_);
        QLineEdit::inputMethodEvent(event);
    }
    anywhere_ -= rewrites;
    Remember();
}

void TEdit::dropEvent(QDropEvent* event) {
    Within anywhere(anywhere_);
    QLineEdit::dropEvent(event);
}

void TEdit::mouseMoveEvent(QMouseEvent* event) {
    // Dragging the selection away removes it once the drop is done.
    Within anywhere(anywhere_);
    QLineEdit::mouseMoveEvent(event);
}

QString TEdit::Cut(TPiece piece) const {
    const QString all = text();
    if (piece.count <= 0 || piece.offset < 0)
        return {};
    if (piece.offset == 0 && piece.count >= characters_)
        return all; // the whole text, shared rather than copied
    if (characters_ == all.size())
        return all.mid(piece.offset, piece.count); // one code unit per character
    return GraphemeSlice(all, piece);
}

int TEdit::TabOrder() const {
    const TForm* form = FormOf(this);
    return form ? form->TabOrderOf(this) : -1;
}

void TEdit::SetTabOrder(int order) {
    if (TForm* form = FormOf(this))
        form->SetTabOrderOf(this, order);
}

} // namespace quendle::ui
