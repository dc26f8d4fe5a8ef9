#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;

namespace quendle::ui {

// Keeps a line edit's undo history to a bounded size.
//
// Qt's line edit records every character ever typed, pasted or removed
// (some 16 bytes each) and never gives that room back, so a long session of
// long pastes would make the program grow without end. Once the history
// holds more than kBudget code units, the next edit restarts it with that
// edit alone: Ctrl+Z still takes back the latest edit, and what was done
// before it is forgotten. Undo and redo themselves never restart it.
class UndoHistory : public QObject {
public:
    // About a megabyte of Qt's history.
    static constexpr qsizetype kBudget = qsizetype(1) << 16;

    // `before_of` gives the text as it was before the edit that made `after`,
    // or nothing when that is not known for certain (the history is then
    // left as it is, and restarted at a later edit).
    using BeforeOf = std::function<std::optional<QString>(const QString& after)>;

    // Must be made before anything else listens to the edit's textEdited,
    // so that `before_of` still sees the state the edit started from.
    UndoHistory(QLineEdit* edit, BeforeOf before_of);

    // How many code units the history is reckoned to hold.
    qsizetype Recorded() const { return recorded_; }

private:
    void Edited(const QString& after);
    void Restart(const QString& before, const QString& after);

    QLineEdit* edit_;
    BeforeOf before_of_;
    qsizetype recorded_ = 0;
    // The text's size and the selection's length as the last change left
    // them: what the next edit replaces.
    qsizetype units_ = 0;
    qsizetype selected_ = 0;
};

} // namespace quendle::ui
