// What screen readers are told of the window's controls, above them.
#pragma once

namespace quendle::ui {

// Gives screen readers the right picture of our own controls: a spin field is
// a spin box with a value (its Value, read as the rules read it, which may lie
// outside its limits), its limits and its shown text; the result panel is a
// static text whose text is its caption, and a new caption is presented as a
// notification; a form is a window. The stock interfaces would call the spin
// field a plain edit box, hide the panel's caption behind its name and call
// the form a filler. The edit box's text, caret and selection are the line
// editor's own interface, which the spin field's extends. The controls know
// nothing of this: they send Qt's own accessibility events, which pass
// through here on their way to the platform.
// Call once the application object exists; calling it again does nothing.
void InstallAccessibility();

} // namespace quendle::ui
