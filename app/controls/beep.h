#pragma once

#include <functional>

namespace quendle::ui {

// The system's default beep for a refused keystroke. Tests swap the sound for a
// counter, since neither Xvfb nor the offscreen platform makes any.
void Beep();
// Replaces what Beep() does; an empty function restores the system's beep.
// Returns the previous replacement.
std::function<void()> SetBeepHandler(std::function<void()> handler);

} // namespace quendle::ui
