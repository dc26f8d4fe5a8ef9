// The application object: the toolkit started, the main window created and
// the message loop run until it closes.
#include "application.h"

namespace quendle::ui {

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) : app_(argc, argv) {
    Application = this;
}

TApplication::~TApplication() {
    delete main_form_;
    Application = nullptr;
}

void TApplication::Initialize() {
    // Qt's default already; said here because it is the program's one way
    // out: the main window is its only window, and closing it quits.
    QApplication::setQuitOnLastWindowClosed(true);
}

int TApplication::Run() {
    if (main_form_)
        main_form_->show();
    return QApplication::exec();
}

} // namespace quendle::ui
