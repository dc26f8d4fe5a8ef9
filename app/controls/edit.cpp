// The edit box: the line editor with its length in characters kept up to
// date from each change.
#include "edit.h"

#include <algorithm>
#include <limits>

#include "character_count.h"

namespace quendle::ui {

TEdit::TEdit(QWidget* parent) : LineEditor(parent) {
    // The text is what one cuts pieces from: its selection can be dragged
    // out to another program, or elsewhere in the box, as a copy.
    setDragEnabled(true);
    connect(this, &LineEditor::textChanged, this, [this] { Q_EMIT OnChange(this); });
}

void TEdit::TextReplaced(qsizetype at, QStringView removed, qsizetype inserted) {
    const QString& after = text();
    // A recount around the change pays only when something around it stays.
    const bool whole = at == 0 && inserted == after.size();
    characters_ = whole ? GraphemeCount(after) : RecountAfterChange(after, characters_, at, removed, inserted);
    length_ = std::int32_t(std::min<qsizetype>(characters_, std::numeric_limits<std::int32_t>::max()));
}

QString TEdit::Characters(TPiece piece) const {
    const QString& all = text();
    if (piece.count <= 0 || piece.offset < 0)
        return {};
    if (piece.offset == 0 && piece.count >= characters_)
        return all; // the whole text, shared rather than copied
    if (characters_ == all.size())
        return all.mid(piece.offset, piece.count); // one code unit per character
    return GraphemeSlice(all, piece);
}

} // namespace quendle::ui
