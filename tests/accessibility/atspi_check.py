#!/usr/bin/python3
"""Reads and drives the running program through AT-SPI, as a screen reader
and its user would: every control's role, name and states, the spin fields'
values and limits, the texts; then real key presses through the X server and
actions through AT-SPI, checking what a screen reader is told after each.

Usage: atspi_check.py PID (the program's process id; DISPLAY and the D-Bus
session must be those the program runs on). Ends by pressing "Exit".
Exit code 0 when every check passed, 1 otherwise.
"""

import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

# Generous: a loaded machine or a sanitizer build only makes a check wait longer.
TIMEOUT = 60
# An event is sent before the change it announces can be read back, so once
# the change is seen its event is due at once; this only allows for delays.
EVENT_TIMEOUT = 20

passed = 0
failures = []
events = []


class Stop(Exception):
    """A step of the session went wrong: the steps after it would only
    report what follows from that."""


def report(ok, what, seen=None):
    global passed
    if ok:
        passed += 1
        print(f"ok: {what}")
    else:
        failures.append(what)
        print(f"FAIL: {what}" + ("" if seen is None else f" (saw {seen!r})"))
    return ok


def pump():
    """Delivers the AT-SPI events that have arrived."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def poll(read, wanted, timeout=TIMEOUT):
    """Reads until the value is the wanted one or the time is up; returns the
    last value read. The program handles X input in its own time."""
    deadline = time.monotonic() + timeout
    while True:
        pump()
        try:
            value = read()
        except GLib.Error as e:
            value = f"<error: {e.message}>"
        if value == wanted or time.monotonic() > deadline:
            return value
        time.sleep(0.05)


def expect(what, read, wanted, timeout=TIMEOUT):
    value = poll(read, wanted, timeout)
    if not report(value == wanted, what, None if value == wanted else value):
        raise Stop()


def on_event(event):
    try:
        source = event.source.name
        source_role = event.source.getRole()
    except GLib.Error:
        source, source_role = None, None
    events.append((str(event.type), source, event.detail1, event.detail2, event.any_data, source_role))


def count_events(mark, kind, source, role=None):
    """How many events of `kind` from `source` (with `role`, if given)
    arrived after `mark`. Call it after `sentinel`, which waits until every
    event the program sent before has arrived."""
    pump()
    return sum(1 for t, s, _, _, _, r in events[mark:] if t == kind and s == source and role in (None, r))


def expect_event(what, mark, kind, source, data=None, role=None, detail1=None):
    """Waits for an event of `kind` from the control named `source` among
    those that arrived after `mark`, with `data` as its content, `role` as
    its source's role and `detail1` as its first detail if given."""
    def found():
        return any(t == kind and s == source and data in (None, d) and role in (None, r) and detail1 in (None, d1)
                   for t, s, d1, _, d, r in events[mark:])
    ok = poll(found, True, EVENT_TIMEOUT)
    seen = None if ok else [e[:5] for e in events[mark:] if e[1] == source]
    return report(ok, what, seen)


def expect_change(what, mark, kind, source, offset, data):
    """Waits for a text change of `kind` from `source` after `mark` at
    `offset` whose content is exactly `data` and whose length is that of
    `data`, not of the whole text."""
    def found():
        return any(t == kind and s == source and d1 == offset and d2 == len(data) and d == data
                   for t, s, d1, d2, d, _ in events[mark:])
    ok = poll(found, True, EVENT_TIMEOUT)
    seen = None if ok else [e[:5] for e in events[mark:] if e[1] == source and e[0].startswith("object:text")]
    return report(ok, what, seen)


def sentinel(edit):
    """Moves the caret of the edit box `edit`, which the program announces
    at once, and waits for that event. The program sends its events in the
    order it makes them, so once this one is here every event it sent
    before is here too, and a check that some event did not come cannot be
    passed by one that is merely late."""
    t = edit.queryText()
    offset = 0 if t.caretOffset != 0 else 1
    mark = len(events)
    t.setCaretOffset(offset)

    def arrived():
        return any(t == "object:text-caret-moved" and s == edit.name and d1 == offset
                   for t, s, d1, _, _, _ in events[mark:])
    if not poll(arrived, True, EVENT_TIMEOUT):
        report(False, f"the caret moved to {offset} in {edit.name} is announced",
               [e[:5] for e in events[mark:]])
        raise Stop()


# What a screen reader reads of a control.
def role(acc):
    return acc.getRole()


def states(acc):
    return acc.getState()


def has(acc, state):
    return lambda: states(acc).contains(state)


def text(acc):
    return acc.queryText().getText(0, -1)


def value(acc):
    v = acc.queryValue()
    return (v.currentValue, v.minimumValue, v.maximumValue)


def action_names(acc):
    action = acc.queryAction()
    return [action.getName(i) for i in range(action.nActions)]


def do_action(acc, name):
    action = acc.queryAction()
    names = action_names(acc)
    if not report(name in names, f"{acc.name} offers the action {name!r}", names):
        raise Stop()
    action.doAction(names.index(name))


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=TIMEOUT)


def find_application(pid):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except GLib.Error:
                pass
        time.sleep(0.1)
    return None


def find_window(app):
    def window():
        for child in app:
            if child is not None and child.name == "Quendle" and child.childCount == 6:
                return child
        return None
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        found = window()
        if found is not None:
            return found
        time.sleep(0.1)
    return None


def session(pid):
    app = find_application(pid)
    if not report(app is not None, "the program is on the accessibility bus"):
        raise Stop()
    # Every read below goes to the program, never to a cache.
    app.set_cache_mask(Atspi.Cache.NONE)
    # Listen once the program is on the bus: it learns of each new listener
    # from the registry, and had it not been listening yet it would miss
    # one. Registering returns after the registry has told the program, and
    # the program answers the reads below only after it has taken note. Qt
    # sends value changes only to those who ask for them by name, as screen
    # readers do.
    pyatspi.Registry.registerEventListener(on_event, "object:text-changed", "object:property-change:accessible-name",
                                           "object:property-change:accessible-value",
                                           "object:text-selection-changed", "object:text-caret-moved",
                                           "object:state-changed:focused", "object:state-changed:showing")
    window = find_window(app)
    if not report(window is not None, 'the application has a window named "Quendle" with six controls'):
        raise Stop()
    report(role(window) == pyatspi.ROLE_FRAME, "the window's role is frame", window.getRoleName())

    controls = {}
    for child in window:
        controls.setdefault(child.name, []).append(child)
    names = sorted(controls)
    report(names == sorted(["Text", "Start", "Count", "Result", "Go", "Exit"]),
           "the window's controls are named Text, Start, Count, Result, Go and Exit", names)
    for name, found in controls.items():
        report(len(found) == 1, f"exactly one control is named {name!r}", len(found))
    c = {name: found[0] for name, found in controls.items()}
    needed = ("Text", "Start", "Count", "Result", "Go", "Exit")
    if any(name not in c for name in needed):
        raise Stop()
    edit, start, count, result, go, exit_ = (c[name] for name in needed)

    # The stored start state, control by control.
    table = [
        # name, role, enabled, text, value (current, min, max)
        ("Text", (pyatspi.ROLE_TEXT, "text"), True, "", None),
        ("Start", (pyatspi.ROLE_SPIN_BUTTON, "spin button"), False, "1", (1.0, 1.0, 1.0)),
        ("Count", (pyatspi.ROLE_SPIN_BUTTON, "spin button"), False, "1", (1.0, 0.0, 1.0)),
        ("Result", (pyatspi.ROLE_TEXT, "text"), True, "", None),
        ("Go", (pyatspi.ROLE_PUSH_BUTTON, "push button"), True, None, None),
        ("Exit", (pyatspi.ROLE_PUSH_BUTTON, "push button"), True, None, None),
    ]
    for name, (wanted_role, role_name), enabled, wanted_text, wanted_value in table:
        acc = c[name]
        report(role(acc) == wanted_role, f"{name}: role {role_name}", acc.getRoleName())
        s = states(acc)
        report(s.contains(pyatspi.STATE_ENABLED) == enabled and s.contains(pyatspi.STATE_SENSITIVE) == enabled,
               f"{name}: {'enabled' if enabled else 'disabled'}", [pyatspi.stateToString(x) for x in s.getStates()])
        report(s.contains(pyatspi.STATE_FOCUSABLE), f"{name}: focusable")
        report(s.contains(pyatspi.STATE_SHOWING), f"{name}: showing")
        if wanted_text is not None:
            report(text(acc) == wanted_text, f"{name}: text interface gives {wanted_text!r}", text(acc))
        if wanted_value is not None:
            report(value(acc) == wanted_value, f"{name}: value {wanted_value[0]:g}, limits "
                   f"{wanted_value[1]:g} to {wanted_value[2]:g}", value(acc))
        if role(acc) == pyatspi.ROLE_PUSH_BUTTON:
            report("Press" in action_names(acc), f"{name}: can be pressed", action_names(acc))
    report(states(edit).contains(pyatspi.STATE_EDITABLE), "Text: editable")
    # Heard by its name and its text when it has the focus, as a label is not.
    report(states(result).contains(pyatspi.STATE_READ_ONLY) and not states(result).contains(pyatspi.STATE_EDITABLE),
           "Result: read-only")
    report(start.childCount == 0 and count.childCount == 0, "the spin fields' arrow pairs are part of the fields")
    # A screen reader ignores the text changes of a control without the focus,
    # but presents a notification that is shown: the panel has one, which
    # appears with each new result and is never drawn itself.
    report(result.childCount == 1, "Result has one part, its notification of a new result", result.childCount)
    if result.childCount != 1:
        raise Stop()
    notice = result.getChildAtIndex(0)
    report(role(notice) == pyatspi.ROLE_NOTIFICATION, "Result's notification: role notification", notice.getRoleName())
    report(notice.name == "Result", "Result's notification is named Result", notice.name)
    report(not states(notice).contains(pyatspi.STATE_SHOWING), "Result's notification is not drawn")

    # The keyboard, through the X server: the first focus is on "Exit".
    wid = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Quendle$"], check=True,
                         capture_output=True, text=True, timeout=TIMEOUT).stdout.split()[0]
    xdotool("windowfocus", "--sync", wid)
    expect("the window is active", has(window, pyatspi.STATE_ACTIVE), True)
    expect("Exit has the first focus", has(exit_, pyatspi.STATE_FOCUSED), True)
    xdotool("key", "Tab")
    expect("Tab moves the focus to Text", has(edit, pyatspi.STATE_FOCUSED), True)
    report(not states(exit_).contains(pyatspi.STATE_FOCUSED), "Exit is no longer focused")

    mark = len(events)
    xdotool("type", "--delay", "30", "Hello")
    expect("typing Hello shows in Text's text", lambda: text(edit), "Hello")
    # A screen reader asks for the word at the caret after the last letter,
    # where Qt's own search would never end: the answer comes at once.
    report(edit.queryText().getTextAtOffset(5, pyatspi.TEXT_BOUNDARY_WORD_START) == ("", 5, 5),
           "the word at the end of Text is answered: none starts there")
    report(edit.queryText().getTextAtOffset(2, pyatspi.TEXT_BOUNDARY_WORD_START) == ("Hello", 0, 5),
           "the word in the middle of Text is Hello")
    expect("Start follows the text: enabled", has(start, pyatspi.STATE_ENABLED), True)
    expect("Start: value 1, limits 1 to 5", lambda: value(start), (1.0, 1.0, 5.0))
    expect("Count follows the text: enabled", has(count, pyatspi.STATE_ENABLED), True)
    expect("Count: value 1, limits 0 to 5", lambda: value(count), (1.0, 0.0, 5.0))
    expect_event("Text announces the typed text", mark, "object:text-changed:insert", "Text", "o")
    expect_event("Count announces its new limit", mark, "object:property-change:accessible-value", "Count")

    # Each edit and each move is told as just what it changed: where, how
    # many characters and which, never the whole text.
    mark = len(events)
    xdotool("key", "Left", "Left", "BackSpace")
    expect("Backspace in the middle of Text takes one l", lambda: text(edit), "Helo")
    expect_event("Text announces each caret move", mark, "object:text-caret-moved", "Text", detail1=3)
    expect_event("Text announces the caret after Backspace", mark, "object:text-caret-moved", "Text", detail1=2)
    expect_change("Text announces the removed l alone", mark, "object:text-changed:delete", "Text", 2, "l")
    mark = len(events)
    xdotool("type", "l")
    expect("typing l puts it back", lambda: text(edit), "Hello")
    expect_change("Text announces the inserted l alone", mark, "object:text-changed:insert", "Text", 2, "l")
    mark = len(events)
    xdotool("key", "shift+Right")
    expect_event("Text announces the selection the user made", mark, "object:text-selection-changed", "Text")
    report(edit.queryText().getSelection(0) == (3, 4), "Text's selection is the fourth character",
           edit.queryText().getSelection(0))
    xdotool("key", "End")
    expect("End drops the selection", lambda: edit.queryText().getNSelections(), 0)
    sentinel(edit)
    # A long line: a key in its middle is told as that key alone, and the
    # text interface hands out the characters around it.
    long_line = "".join(chr(ord("a") + i % 26) for i in range(200_000))
    edit.queryEditableText().setTextContents(long_line)
    expect("Text holds the long line", lambda: edit.queryText().characterCount, len(long_line))
    edit.queryText().setCaretOffset(100_000)
    mark = len(events)
    xdotool("type", "Q")
    expect_change("a key in the middle of a long line is told alone", mark, "object:text-changed:insert", "Text",
                  100_000, "Q")
    report(edit.queryText().getText(99_998, 100_003) == long_line[99_998:100_000] + "Q" + long_line[100_000:100_002],
           "the text interface gives the characters around the key", edit.queryText().getText(99_998, 100_003))
    sentinel(edit)
    big = [(t, d2) for t, s, _, d2, _, _ in events[mark:] if s == "Text" and t.startswith("object:text-changed")]
    report(all(d2 == 1 for _, d2 in big), "no text change of a long line's key carries more than the key", big)
    edit.queryEditableText().setTextContents("Hello")
    expect("Text holds Hello again", lambda: text(edit), "Hello")

    # The X primary selection, with the real mouse: selecting sets it and a
    # middle click pastes it where it clicks; a double click selects a word.
    x, y, w, h = edit.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("key", "shift+Home")
    expect("Shift+Home selects all of Text", lambda: edit.queryText().getSelection(0), (0, 5))
    xdotool("mousemove", str(x + w - 4), str(y + h // 2), "click", "2")
    expect("a middle click at the end pastes the selection there", lambda: text(edit), "HelloHello")
    xdotool("mousemove", str(x + 8), str(y + h // 2), "click", "--repeat", "2", "--delay", "50", "1")
    expect("a double click selects the word under it", lambda: edit.queryText().getSelection(0), (0, 10))
    # Dragging the selected word to the end moves it there: within the box
    # a drag moves, as in the desktop's other entries.
    edit.queryEditableText().setTextContents("ab cd")
    xdotool("mousemove", str(x + 6), str(y + h // 2), "click", "--repeat", "2", "--delay", "50", "1")
    expect("a double click selects ab", lambda: edit.queryText().getSelection(0), (0, 2))
    time.sleep(0.6)  # a press within the double-click interval would be a triple click
    xdotool("mousedown", "1")
    for step in range(1, 9):
        xdotool("mousemove", str(x + 6 + step * (w - 14) // 8), str(y + h // 2))
        time.sleep(0.05)
    xdotool("mouseup", "1")
    expect("dragging ab to the end moves it there", lambda: text(edit), " cdab")
    expect("the moved word is selected", lambda: edit.queryText().getSelection(0), (3, 5))
    edit.queryEditableText().setTextContents("Hello")
    expect("Text holds Hello again", lambda: text(edit), "Hello")

    # Entering a spin field selects its text, which a screen reader would
    # speak as a selection of its own ("1 selected") before the field, had
    # it been told before the focus; a step replaces the text, and the
    # selection dropped with it would be spoken ("unselected") before the new
    # value.
    mark = len(events)
    xdotool("key", "Tab")
    expect("Tab moves the focus to Start", has(start, pyatspi.STATE_FOCUSED), True)
    sentinel(edit)
    arrived = [(t, s, d1) for t, s, d1, _, _, _ in events[mark:] if s == "Start"]
    focused_at = arrived.index(("object:state-changed:focused", "Start", 1)) \
        if ("object:state-changed:focused", "Start", 1) in arrived else len(arrived)
    report(focused_at < len(arrived), "Start announces its focus", arrived)
    before = [t for t, _, _ in arrived[:focused_at] if t == "object:text-selection-changed"]
    report(not before, "no selection change of Start comes before its focus", arrived)
    report(start.queryText().getNSelections() == 1 and start.queryText().getSelection(0) == (0, 1),
           "entering Start selected its text", start.queryText().getNSelections())

    mark = len(events)
    xdotool("key", "Up")
    expect("Up steps Start to 2", lambda: value(start), (2.0, 1.0, 5.0))
    report(text(start) == "2" and start.queryText().characterCount == 1, "Start's text interface gives '2'",
           text(start))
    expect("Count's upper limit follows the start: 4", lambda: value(count), (1.0, 0.0, 4.0))
    expect_event("Start announces its new value", mark, "object:property-change:accessible-value", "Start")
    expect_event("Start announces its new text", mark, "object:text-changed:insert", "Start", "2")
    sentinel(edit)
    changes = count_events(mark, "object:text-selection-changed", "Start")
    report(changes == 0, "the step's new text comes with no selection change of Start", changes)

    # A selection the user makes in the field is told.
    mark = len(events)
    xdotool("key", "shift+Left")
    expect("Shift+Left selects Start's text", lambda: start.queryText().getNSelections(), 1)
    expect_event("Start announces the selection the user made", mark, "object:text-selection-changed", "Start")

    # Another text for the same value: the rules run again and write the same
    # limit, and a screen reader hears of the text but of no value change.
    mark = len(events)
    start.queryEditableText().setTextContents("02")
    report(text(start) == "02" and value(start) == (2.0, 1.0, 5.0), "Start shows 02, value 2", text(start))
    report(value(count) == (1.0, 0.0, 4.0), "Count keeps value 1, limits 0 to 4", value(count))
    expect_event("Start announces its new text", mark, "object:text-changed:insert", "Start", "02")
    sentinel(edit)
    changes = (count_events(mark, "object:property-change:accessible-value", "Start"),
               count_events(mark, "object:property-change:accessible-value", "Count"))
    report(changes == (0, 0), "no value change announced for either field", changes)

    # Writing a value through the value interface, as a screen reader's user
    # would: the write rule lowers it to the upper limit.
    mark = len(events)
    count.queryValue().currentValue = 9
    expect("setting Count to 9 through AT-SPI gives 4, its upper limit", lambda: value(count), (4.0, 0.0, 4.0))
    report(text(count) == "4", "Count shows 4", text(count))
    expect_event("Count announces its new value", mark, "object:property-change:accessible-value", "Count")
    sentinel(edit)
    changes = (count_events(mark, "object:property-change:accessible-value", "Count"),
               count_events(mark, "object:property-change:accessible-value", "Start"))
    report(changes == (1, 0), "one value change from Count, none from Start, whose value and limits stayed", changes)
    # Editing the shown text, as pasting would.
    count.queryEditableText().setTextContents("3")
    expect("editing Count's text to 3 through AT-SPI gives the value 3", lambda: value(count), (3.0, 0.0, 4.0))

    # "Go", pressed through AT-SPI: the new result is announced.
    mark = len(events)
    do_action(go, "Press")
    expect('Go: Result shows "ell"', lambda: text(result), "ell")
    report(result.queryText().getTextAtOffset(3, pyatspi.TEXT_BOUNDARY_WORD_START) == ("", 3, 3),
           "the word at the end of Result is answered")
    report(result.name == "Result", "Result keeps its name", result.name)
    expect_event('Result announces "ell" as inserted text', mark, "object:text-changed:insert", "Result", "ell")
    # A screen reader reads the focused panel's line in runs of equal text
    # attributes: one run over the whole caption.
    run = tuple(result.queryText().getAttributes(0)[1:])
    report(run == (0, 3), "Result's text is one run of attributes, 0 to 3", run)
    report(notice.description == "ell", 'the notification describes the new result, "ell"', notice.description)
    expect_event("the notification of the new result is shown", mark, "object:state-changed:showing", "Result",
                 role=pyatspi.ROLE_NOTIFICATION, detail1=1)
    report(states(start).contains(pyatspi.STATE_FOCUSED), "the focus stays where it was, on Start")

    # A value beyond its limit is reported as the rules read it.
    xdotool("key", "shift+Tab")
    expect("Shift+Tab moves the focus back to Text", has(edit, pyatspi.STATE_FOCUSED), True)
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "30", "abc")
    expect("Text now holds abc", lambda: text(edit), "abc")
    # On the way there the text was "a", which lowered both fields to 1.
    expect("Start: value 1, limits 1 to 3", lambda: value(start), (1.0, 1.0, 3.0))
    expect("Count: value 1, limits 0 to 3", lambda: value(count), (1.0, 0.0, 3.0))
    xdotool("key", "Tab")
    expect("Tab moves the focus to Start", has(start, pyatspi.STATE_FOCUSED), True)
    xdotool("type", "9")
    expect("typing 9 over Start: value 9, above its limits 1 to 3", lambda: value(start), (9.0, 1.0, 3.0))
    expect("Count: written to -5, which gives its lower limit 0; limits 0 to -5", lambda: value(count),
           (0.0, 0.0, -5.0))

    # Leaving Start snaps it into its limits before Go is pressed; the
    # selection dropped on leaving is no news either.
    xdotool("key", "shift+Home")
    expect("Shift+Home selects Start's text", lambda: start.queryText().getNSelections(), 1)
    mark = len(events)
    xdotool("key", "Tab")
    expect("Tab moves the focus to Go", has(go, pyatspi.STATE_FOCUSED), True)
    expect("leaving Start snapped it to 3", lambda: value(start), (3.0, 1.0, 3.0))
    expect("Count: value 0, limits 0 to 1", lambda: value(count), (0.0, 0.0, 1.0))
    sentinel(edit)
    changes = count_events(mark, "object:text-selection-changed", "Start")
    report(changes == 0, "leaving Start sends no selection change of it", changes)
    xdotool("key", "Return")
    expect("Enter on Go: Result is empty", lambda: text(result), "")
    expect_event('Result announces that "ell" was removed', mark, "object:text-changed:delete", "Result", "ell")

    # A disabled field takes nothing through AT-SPI either.
    edit.queryEditableText().setTextContents("H")
    expect("setting Text to H through AT-SPI", lambda: text(edit), "H")
    expect("Start is disabled again", has(start, pyatspi.STATE_ENABLED), False)
    expect("Start: value 1, limits 1 to 1", lambda: value(start), (1.0, 1.0, 1.0))
    mark = len(events)
    start.queryValue().currentValue = 5
    report(value(start) == (1.0, 1.0, 1.0), "the disabled Start refuses a value set through AT-SPI", value(start))
    sentinel(edit)
    changes = count_events(mark, "object:property-change:accessible-value", "Start")
    report(changes == 0, "and announces no value change", changes)
    start.queryEditableText().setTextContents("7")
    report(text(start) == "1", "the disabled Start refuses an edit through AT-SPI", text(start))
    do_action(start, "Increase")
    report(value(start) == (1.0, 1.0, 1.0), "the disabled Start refuses a step up", value(start))
    do_action(count, "Increase")
    expect("Count steps up to 1 through its action", lambda: value(count), (1.0, 0.0, 1.0))

    # The panel is no tab stop, but the arrow keys on its neighbour reach it
    # (Start, between them in tab order, is disabled).
    go.queryComponent().grabFocus()
    expect("Go takes the focus through AT-SPI", has(go, pyatspi.STATE_FOCUSED), True)
    xdotool("key", "Left")
    expect("Left on Go moves the focus to Result", has(result, pyatspi.STATE_FOCUSED), True)

    if not failures:
        do_action(exit_, "Press")


def main():
    try:
        session(int(sys.argv[1]))
    except Stop:
        print("stopped: the steps after a failed one depend on it")
    print(f"AT-SPI checks: {passed} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
