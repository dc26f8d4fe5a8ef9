// The beep, and what tests put in its place.
#include "beep.h"
#include "beep_p.h"

#include <QApplication>

#include <utility>

namespace quendle::ui {

namespace {
std::function<void()>& Handler() {
    static std::function<void()> handler;
    return handler;
}
} // namespace

void Beep() {
    if (Handler())
        Handler()();
    else
        QApplication::beep();
}

std::function<void()> SetBeepHandler(std::function<void()> handler) {
    return std::exchange(Handler(), std::move(handler));
}

} // namespace quendle::ui
