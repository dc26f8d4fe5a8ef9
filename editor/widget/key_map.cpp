// The line-editing control's keys as one table of rows, tried in order.
#include "editor/widget/key_map.h"

#include <algorithm>
#include <iterator>

namespace quendle::ui {

namespace {

// A row matches a standard key as the platform binds it, or, where
// `standard` is UnknownKey, `key` pressed with at least `with` held.
struct KeyRow {
    QKeySequence::StandardKey standard;
    int key;
    Qt::KeyboardModifiers with;
    KeyCommand command;
};

constexpr KeyRow Bound(QKeySequence::StandardKey standard, KeyAction action, Way way = Way::Forward,
                       unsigned flags = 0) {
    return KeyRow{standard, 0, {}, KeyCommand{action, way, flags}};
}

constexpr KeyRow Pressed(int key, Qt::KeyboardModifiers with, KeyAction action, Way way = Way::Forward,
                         unsigned flags = 0) {
    return KeyRow{QKeySequence::UnknownKey, key, with, KeyCommand{action, way, flags}};
}

using enum KeyAction;
using enum Way;
using QKS = QKeySequence;

// The order matters where one key is bound to two rows: a platform may bind
// the same keys to two standard keys, and Ctrl+Backspace must be tried
// before Backspace held with any other modifier.
constexpr KeyRow kKeyMap[] = {
    Pressed(Qt::Key_Enter, {}, Finish),
    Pressed(Qt::Key_Return, {}, Finish),
    Bound(QKS::Undo, Undo, Forward, kWrites),
    Bound(QKS::Redo, Redo, Forward, kWrites),
    Bound(QKS::SelectAll, SelectAll),
    Bound(QKS::Copy, Copy),
    Bound(QKS::Paste, Paste, Forward, kWrites),
    Bound(QKS::Cut, Cut, Forward, kWrites),
    Bound(QKS::DeleteEndOfLine, CutToEnd, Forward, kWrites),
    Bound(QKS::MoveToStartOfLine, MoveToEdge, Backward),
    Bound(QKS::MoveToStartOfBlock, MoveToEdge, Backward),
    Bound(QKS::MoveToEndOfLine, MoveToEdge, Forward),
    Bound(QKS::MoveToEndOfBlock, MoveToEdge, Forward),
    Bound(QKS::SelectStartOfLine, MoveToEdge, Backward, kMark),
    Bound(QKS::SelectStartOfBlock, MoveToEdge, Backward, kMark),
    Bound(QKS::SelectEndOfLine, MoveToEdge, Forward, kMark),
    Bound(QKS::SelectEndOfBlock, MoveToEdge, Forward, kMark),
    Bound(QKS::MoveToNextChar, MoveByChar, Forward),
    Bound(QKS::SelectNextChar, MoveByChar, Forward, kMark),
    Bound(QKS::MoveToPreviousChar, MoveByChar, Backward),
    Bound(QKS::SelectPreviousChar, MoveByChar, Backward, kMark),
    Bound(QKS::MoveToNextWord, MoveByWord, Forward),
    Bound(QKS::MoveToPreviousWord, MoveByWord, Backward),
    Bound(QKS::SelectNextWord, MoveByWord, Forward, kMark),
    Bound(QKS::SelectPreviousWord, MoveByWord, Backward, kMark),
    Bound(QKS::Delete, Delete, Forward, kWrites),
    // A selection made backwards from here may shrink to nothing, and then
    // the character after the cursor goes, as in the stock line edit.
    Bound(QKS::DeleteEndOfWord, DeleteWord, Forward, kWrites),
    // The other way the stock line edit removes only a selection: one made
    // forwards may shrink to nothing and leave the text.
    Bound(QKS::DeleteStartOfWord, DeleteWord, Backward, kWrites | kOnlySelection),
    Bound(QKS::DeleteCompleteLine, CutLine, Forward, kWrites),
    // Ctrl+Backspace deletes a word back wherever the platform binds no
    // standard key to it, and deletes even when the move selects nothing.
    Pressed(Qt::Key_Backspace, Qt::ControlModifier, DeleteWord, Backward, kWrites),
    Pressed(Qt::Key_Backspace, {}, Backspace, Backward, kWrites),
};

bool Matches(const KeyRow& row, const QKeyEvent& event) {
    if (row.standard != QKeySequence::UnknownKey)
        return event.matches(row.standard);
    return event.key() == row.key && (event.modifiers() & row.with) == row.with;
}

} // namespace

std::optional<KeyCommand> CommandForKey(const QKeyEvent& event) {
    const auto row = std::find_if(std::begin(kKeyMap), std::end(kKeyMap),
                                  [&event](const KeyRow& r) { return Matches(r, event); });
    if (row == std::end(kKeyMap))
        return std::nullopt;
    // Under X11 bindings Paste has one more key, which pastes what is
    // selected anywhere on the desktop.
    KeyCommand command = row->command;
    if (command.action == Paste && X11KeyBindings() && event.modifiers() == (Qt::CTRL | Qt::SHIFT) &&
        event.key() == Qt::Key_Insert)
        command.action = PasteSelection;
    return command;
}

bool X11KeyBindings() {
    static const bool x11 = QKeySequence::keyBindings(QKeySequence::Paste)
                                .contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert));
    return x11;
}

} // namespace quendle::ui
