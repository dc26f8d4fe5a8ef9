#include "edit.h"

#include <limits>

#include "form.h"
#include "graphemes.h"

namespace quendle::ui {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    // QLineEdit stops at 32767 characters by default; a pasted text is never cut.
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        length_ = GraphemeCount(text);
        Q_EMIT OnChange(this);
    });
}

QString TEdit::Cut(TPiece piece) const {
    return GraphemeSlice(text(), piece);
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
