#pragma once

#include <QLineEdit>

#include <cstdint>
#include <optional>

#include "logic/selection.h"

namespace quendle::ui {

// A single-line edit box with no length limit. The text lives in the line
// edit alone; the box keeps only its length in characters, updated on every
// change, so the rules never copy a long text to measure it.
//
// A change made at the cursor (typing, deleting, cutting, pasting) is
// recounted only around the place it was made, so a key press costs the same
// on a text of a million characters as on a short one. For that the box
// remembers, between changes, where the cursor and the selection were and
// the few characters around them that the next change may remove. Any change
// it cannot place for certain that way (setting the whole text, undo and
// redo, dropping, an input method rewriting text around the cursor) is
// counted over the whole text instead.
class TEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)

public:
    explicit TEdit(QWidget* parent = nullptr);

    // The text's length in user-perceived characters.
    std::int32_t Length() const { return length_; }
    // The characters of a piece of the text, never splitting one.
    QString Cut(TPiece piece) const;

    int TabOrder() const;
    void SetTabOrder(int order);

Q_SIGNALS:
    void OnChange(QObject* Sender);

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // A change of the text: `removed` code units at `at` replaced by
    // `inserted` ones.
    struct Change {
        qsizetype at = 0;
        qsizetype removed = 0;
        qsizetype inserted = 0;
    };

    void TextChanged(const QString& text);
    // Where the change that gave `text` was made, if that is certain.
    std::optional<Change> Locate(const QString& text) const;
    // The code units a located change removed, from the remembered excerpt.
    QStringView Removed(const Change& change) const;
    // Notes where the next change starts from.
    void Remember();

    std::int32_t length_ = 0;

    // The text as the last change left it: its size in code units, its
    // length in characters and how many of its code points belong to
    // scripts that the boundary finder treats by rules of its own.
    qsizetype units_ = 0;
    qsizetype characters_ = 0;
    qsizetype tailored_ = 0;
    // Where the cursor and the selection were, whether a redo was possible,
    // and the text around them from `excerpt_at_`.
    int cursor_ = 0;
    int selection_start_ = 0;
    int selection_end_ = 0;
    bool redo_available_ = false;
    qsizetype excerpt_at_ = 0;
    QString excerpt_;
    // False once the text has changed without notice yet, so that what was
    // remembered no longer describes it.
    bool remembered_ = true;
    // Inside an event whose changes may lie anywhere in the text.
    int anywhere_ = 0;
    // Inside an input method event: the cursor moves before the text change
    // is announced, so nothing is remembered until it is over.
    int input_method_ = 0;
};

} // namespace quendle::ui
