// A single-line edit box with no length limit. The text lives in the line
// editor alone; the box keeps only its length in characters, updated from
// each change the editor reports, so the rules never copy a long text to
// measure it and a key press costs the same on a million characters as on
// ten: only the characters around the change are counted again.
#pragma once

#include <cstdint>

#include "editor/widget/line_editor.h"
#include "form.h"
#include "logic/selection.h"

namespace quendle::ui {

class TEdit : public LineEditor, public TTabOrdered<TEdit> {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)

public:
    explicit TEdit(QWidget* parent = nullptr);

    // The text's length in user-perceived characters.
    std::int32_t Length() const { return length_; }
    // The characters of a piece of the text, never splitting one.
    QString Characters(TPiece piece) const;

Q_SIGNALS:
    void OnChange(QObject* Sender);

protected:
    void TextReplaced(qsizetype at, QStringView removed, qsizetype inserted) override;

private:
    std::int32_t length_ = 0;
    // The text's length in characters.
    qsizetype characters_ = 0;
};

} // namespace quendle::ui
