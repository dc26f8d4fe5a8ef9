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
    QApplication::setQuitOnLastWindowClosed(true);
}

int TApplication::Run() {
    if (main_form_)
        main_form_->show();
    return QApplication::exec();
}

void TApplication::Terminate() {
    QApplication::quit();
}

} // namespace quendle::ui
