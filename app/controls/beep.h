// The system's beep for a refused keystroke, which tests can count instead
// of hearing (beep_p.h).
#pragma once

namespace quendle::ui {

// The system's default beep, or what a test put in its place.
void Beep();

} // namespace quendle::ui
