#pragma once

#include <QLineEdit>

#include <cstdint>

#include "logic/selection.h"

namespace quendle::ui {

// A single-line edit box with no length limit. The text lives in the line
// edit alone; the box keeps only its length in characters, updated on every
// change, so the rules never copy a long text to measure it.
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

private:
    std::int32_t length_ = 0;
};

} // namespace quendle::ui
