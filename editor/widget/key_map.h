#pragma once

// The keys of the line-editing control, bound once: one table says which
// editing action a key press asks for (rows tried in order, the first match
// winning) and which keys the control takes from the window's shortcuts,
// some of them without acting on them, as the stock line edit takes them.
// It needs Qt Gui only; the widget carries the actions out.

#include <QKeyEvent>

#include <cstdint>
#include <optional>

namespace quendle::ui {

enum class KeyAction : std::uint8_t {
    Finish, // Enter or Return: the editing is finished, the key goes on
    Undo,
    Redo,
    SelectAll,
    Copy,
    Paste,
    PasteSelection, // the primary selection rather than the clipboard
    Cut,
    CutToEnd,    // from the cursor to the end: selected, copied, deleted
    CutLine,     // the whole text, the same way
    MoveToEdge,  // to the text's start or end
    MoveByChar,  // by character, the way the key points on the screen
    MoveByWord,  // by word, the way the key points on the screen
    Delete,      // the selection, else the character after the cursor
    Backspace,   // the selection, else the character before the cursor
    DeleteWord,  // the selection's cursor end moves a word, then Delete acts
};

enum class Way : std::uint8_t { Forward, Backward };

// Flags of a command.
inline constexpr unsigned kMark = 1u << 0;   // the selection goes with the cursor
inline constexpr unsigned kWrites = 1u << 1; // does nothing in a read-only box
// DeleteWord only: Delete acts only when a selection is left after the move.
inline constexpr unsigned kOnlySelection = 1u << 2;
// DeleteWord only: a selection is deleted as it stands, and the move is made
// only when nothing is selected.
inline constexpr unsigned kSelectionFirst = 1u << 3;

struct KeyCommand {
    KeyAction action;
    // Through the text; for the moves by character and by word, on the
    // screen, so that right-to-left text goes the other way through it.
    Way way = Way::Forward;
    unsigned flags = 0;

    bool Has(unsigned flag) const { return (flags & flag) != 0; }
};

// The command of the first row `event` matches; none for a key the table
// does not bind, which may still type its text.
std::optional<KeyCommand> CommandForKey(const QKeyEvent& event);

// Whether the control takes `event` from the window's shortcuts (accepts
// its shortcut override): a key is taken when a row it matches says so,
// keys that write only from a box that is not `read_only`.
bool OverridesShortcut(const QKeyEvent& event, bool read_only);

// Whether the platform binds keys the X11 way, where moving with a
// selection collapses it to its edge and Ctrl+Shift+Insert pastes the
// primary selection.
bool X11KeyBindings();

} // namespace quendle::ui
