// What tests drive inside a spin field's arrow button and no program calls:
// kept out of the control's public header, as a Qt class keeps its internals
// in its _p.h header.
#pragma once

#include <QTimer>

#include "spin_edit.h"

namespace quendle::ui {

class TTimerSpeedButtonTestAccess {
public:
    // One step of the repeat, as the timer gives it once the step is due,
    // so that a test can drive the repeat without waiting on the clock.
    static void RepeatTick(TTimerSpeedButton& button) { button.RepeatTick(); }
    static QTimer* RepeatTimer(const TTimerSpeedButton& button) { return button.timer_; }
};

} // namespace quendle::ui
