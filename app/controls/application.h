// The application object: starts the toolkit, creates the main window (the
// first window created), runs the message loop until the main window closes.
#pragma once

#include <QApplication>
#include <QWidget>

namespace quendle::ui {

class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();

    // Closing the main window ends the message loop.
    void Initialize();
    template <class Form> void CreateForm(Form*& reference) {
        reference = new Form();
        if (!main_form_)
            main_form_ = reference;
    }
    // Shows the main window and processes messages until the program ends;
    // closing the main window in any way ends it. Returns the loop's exit
    // code.
    int Run();

private:
    QApplication app_;
    QWidget* main_form_ = nullptr;
};

extern TApplication* Application;

} // namespace quendle::ui
