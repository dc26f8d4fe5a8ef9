#pragma once

#include <QApplication>
#include <QWidget>

namespace quendle::ui {

// The application object: starts the toolkit, creates the main window (the
// first window created), runs the message loop until told to terminate.
class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();

    void Initialize();
    template <class Form> void CreateForm(Form*& reference) {
        reference = new Form();
        if (!main_form_)
            main_form_ = reference;
    }
    QWidget* MainForm() const { return main_form_; }
    // Shows the main window and processes messages until the program ends;
    // closing the main window in any way ends it.
    int Run();
    void Terminate();

private:
    QApplication app_;
    QWidget* main_form_ = nullptr;
};

extern TApplication* Application;

} // namespace quendle::ui
