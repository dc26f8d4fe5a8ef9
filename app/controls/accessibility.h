#pragma once

class QString;

namespace quendle::ui {

class TPanel;
class TSpinEdit;

// Gives screen readers the right picture of our own controls: a spin field is
// a spin box with a value (its Value, read as the rules read it, which may lie
// outside its limits), its limits and its shown text; the result panel is a
// static text whose text is its caption; a form is a window. The stock
// interfaces would call the spin field a plain edit box, hide the panel's
// caption behind its name and call the form a filler.
// Call once the application object exists; calling it again does nothing.
void InstallAccessibility();

// Tells screen readers that a spin field may show another value or other
// limits. Sends nothing when no assistive technology is listening or when the
// value and the limits are those it last reported.
void AnnounceValue(TSpinEdit* field);

// Tells screen readers that the panel's caption changed from `previous` to
// what it shows now, so that a new result is heard.
void AnnounceCaption(TPanel* panel, const QString& previous);

} // namespace quendle::ui
