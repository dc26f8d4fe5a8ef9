// What tests put in place of the beep and no program calls: kept out of the
// public header, as a Qt class keeps its internals in its _p.h header.
// Neither Xvfb nor the offscreen platform makes a sound, so tests count
// beeps instead.
#pragma once

#include <functional>

namespace quendle::ui {

// Replaces what Beep() (beep.h) does; an empty function restores the
// system's beep. Returns the previous replacement.
std::function<void()> SetBeepHandler(std::function<void()> handler);

} // namespace quendle::ui
