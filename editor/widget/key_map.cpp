// The line-editing control's keys as one table of rows: what each key does,
// and whether the control takes it from the window's shortcuts.
#include "editor/widget/key_map.h"

#include <algorithm>
#include <iterator>

namespace quendle::ui {

namespace {

// How a row's key is matched.
enum class Match : std::uint8_t {
    Standard, // a standard key as the platform binds it
    Held,     // `key` pressed with at least `with` held
    Plain,    // `key`, or any key below Escape (kTypingKeys), with no modifier but Shift or the keypad's
};

// Any key below Escape: the keys that type characters.
constexpr int kTypingKeys = -1;

// Whether a row takes its key from the window's shortcuts, so that the
// window's shortcut with the same key does not fire while the box has the
// focus.
enum class Take : std::uint8_t {
    No,
    Yes,
    IfWritable, // unless the box is read-only
};

struct KeyRow {
    Match match;
    QKeySequence::StandardKey standard;
    int key;
    Qt::KeyboardModifiers with;
    Take take;
    // None for a key the box takes from the window but does not act on.
    std::optional<KeyCommand> command;
};

constexpr KeyRow Bound(QKeySequence::StandardKey standard, Take take, KeyAction action, Way way = Way::Forward,
                       unsigned flags = 0) {
    return KeyRow{Match::Standard, standard, 0, {}, take, KeyCommand{action, way, flags}};
}

constexpr KeyRow Pressed(int key, Qt::KeyboardModifiers with, Take take, KeyAction action, Way way = Way::Forward,
                         unsigned flags = 0) {
    return KeyRow{Match::Held, QKeySequence::UnknownKey, key, with, take, KeyCommand{action, way, flags}};
}

constexpr KeyRow Taken(QKeySequence::StandardKey standard, Take take) {
    return KeyRow{Match::Standard, standard, 0, {}, take, std::nullopt};
}

constexpr KeyRow TakenPlain(int key, Take take) {
    return KeyRow{Match::Plain, QKeySequence::UnknownKey, key, {}, take, std::nullopt};
}

using enum KeyAction;
using enum Way;
using enum Take;
using QKS = QKeySequence;

// The order matters where one key is bound to two rows with a command: a
// platform may bind the same keys to two standard keys, and Ctrl+Backspace
// must be tried before Backspace held with any other modifier. Whether a
// key is taken from the window does not depend on the order: any row the
// key matches that takes it does.
constexpr KeyRow kKeyMap[] = {
    Pressed(Qt::Key_Enter, {}, No, Finish),
    Pressed(Qt::Key_Return, {}, No, Finish),
    Bound(QKS::Undo, IfWritable, Undo, Forward, kWrites),
    Bound(QKS::Redo, IfWritable, Redo, Forward, kWrites),
    Bound(QKS::SelectAll, Yes, SelectAll),
    Bound(QKS::Copy, Yes, Copy),
    Bound(QKS::Paste, IfWritable, Paste, Forward, kWrites),
    Bound(QKS::Cut, IfWritable, Cut, Forward, kWrites),
    Bound(QKS::DeleteEndOfLine, No, CutToEnd, Forward, kWrites),
    Bound(QKS::MoveToStartOfLine, Yes, MoveToEdge, Backward),
    Bound(QKS::MoveToStartOfBlock, No, MoveToEdge, Backward),
    Bound(QKS::MoveToEndOfLine, Yes, MoveToEdge, Forward),
    Bound(QKS::MoveToEndOfBlock, No, MoveToEdge, Forward),
    Bound(QKS::SelectStartOfLine, Yes, MoveToEdge, Backward, kMark),
    Bound(QKS::SelectStartOfBlock, Yes, MoveToEdge, Backward, kMark),
    Bound(QKS::SelectEndOfLine, Yes, MoveToEdge, Forward, kMark),
    Bound(QKS::SelectEndOfBlock, Yes, MoveToEdge, Forward, kMark),
    Bound(QKS::MoveToNextChar, No, MoveByChar, Forward),
    Bound(QKS::SelectNextChar, No, MoveByChar, Forward, kMark),
    Bound(QKS::MoveToPreviousChar, No, MoveByChar, Backward),
    Bound(QKS::SelectPreviousChar, No, MoveByChar, Backward, kMark),
    Bound(QKS::MoveToNextWord, Yes, MoveByWord, Forward),
    Bound(QKS::MoveToPreviousWord, Yes, MoveByWord, Backward),
    Bound(QKS::SelectNextWord, Yes, MoveByWord, Forward, kMark),
    Bound(QKS::SelectPreviousWord, Yes, MoveByWord, Backward, kMark),
    Bound(QKS::Delete, No, Delete, Forward, kWrites),
    // Deleting a word over a selection deletes the selection, as Delete and
    // Backspace do: the user chose what goes. Without one, a word from the
    // cursor goes, or nothing at the text's edge.
    Bound(QKS::DeleteEndOfWord, No, DeleteWord, Forward, kWrites | kOnlySelection | kSelectionFirst),
    Bound(QKS::DeleteStartOfWord, No, DeleteWord, Backward, kWrites | kOnlySelection | kSelectionFirst),
    Bound(QKS::DeleteCompleteLine, IfWritable, CutLine, Forward, kWrites),
    // Ctrl+Backspace deletes a word back wherever the platform binds no
    // standard key to it, and deletes even when the move selects nothing.
    Pressed(Qt::Key_Backspace, Qt::ControlModifier, No, DeleteWord, Backward, kWrites),
    Pressed(Qt::Key_Backspace, {}, No, Backspace, Backward, kWrites),

    // Keys the box takes from the window and does nothing with: the moves to
    // the document's edges, which a single line does not have.
    Taken(QKS::MoveToStartOfDocument, Yes),
    Taken(QKS::MoveToEndOfDocument, Yes),
    Taken(QKS::SelectStartOfDocument, Yes),
    Taken(QKS::SelectEndOfDocument, Yes),
    // Keys pressed with no modifier but Shift or the keypad's: those that
    // type, delete or move along the line. Rows above say what they do;
    // a key that types and is bound to nothing above types its text.
    TakenPlain(kTypingKeys, IfWritable),
    TakenPlain(Qt::Key_Delete, IfWritable),
    TakenPlain(Qt::Key_Backspace, IfWritable),
    TakenPlain(Qt::Key_Home, Yes),
    TakenPlain(Qt::Key_End, Yes),
    TakenPlain(Qt::Key_Left, Yes),
    TakenPlain(Qt::Key_Right, Yes),
};

bool Matches(const KeyRow& row, const QKeyEvent& event) {
    switch (row.match) {
    case Match::Standard:
        return event.matches(row.standard);
    case Match::Held:
        return event.key() == row.key && (event.modifiers() & row.with) == row.with;
    case Match::Plain: {
        const Qt::KeyboardModifiers held = event.modifiers();
        if (held != Qt::NoModifier && held != Qt::ShiftModifier && held != Qt::KeypadModifier)
            return false;
        return row.key == kTypingKeys ? event.key() < Qt::Key_Escape : event.key() == row.key;
    }
    }
    return false;
}

} // namespace

std::optional<KeyCommand> CommandForKey(const QKeyEvent& event) {
    const auto row = std::find_if(std::begin(kKeyMap), std::end(kKeyMap),
                                  [&event](const KeyRow& r) { return r.command && Matches(r, event); });
    if (row == std::end(kKeyMap))
        return std::nullopt;
    // Under X11 bindings Paste has one more key, which pastes what is
    // selected anywhere on the desktop.
    KeyCommand command = *row->command;
    if (command.action == Paste && X11KeyBindings() && event.modifiers() == (Qt::CTRL | Qt::SHIFT) &&
        event.key() == Qt::Key_Insert)
        command.action = PasteSelection;
    return command;
}

bool OverridesShortcut(const QKeyEvent& event, bool read_only) {
    return std::any_of(std::begin(kKeyMap), std::end(kKeyMap), [&](const KeyRow& row) {
        return (row.take == Yes || (row.take == IfWritable && !read_only)) && Matches(row, event);
    });
}

bool X11KeyBindings() {
    static const bool x11 = QKeySequence::keyBindings(QKeySequence::Paste)
                                .contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert));
    return x11;
}

} // namespace quendle::ui
