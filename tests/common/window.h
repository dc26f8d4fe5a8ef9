// The program's main window for a widget test: made as the program makes it,
// shown and active, and its controls found by their stored names. A test
// that includes this links quendle_window.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <QtTest>

#include "Unit1.h"

namespace quendle::tests {

// The window or the control of the window named `name`, or null.
template <typename T = QWidget>
T* Control(QWidget* window, const QString& name) {
    if (name == window->objectName())
        return qobject_cast<T*>(window);
    return window->findChild<T*>(name);
}

class MainWindow {
public:
    MainWindow() = default;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow() { Close(); }

    // Makes the window the program's main form; with `show`, shows it and
    // tells whether it became the active window.
    [[nodiscard]] bool Open(bool show = true) {
        Close();
        form_ = new TForm1;
        Form1 = form_;
        if (!show)
            return true;
        form_->show();
        return QTest::qWaitForWindowActive(form_);
    }
    void Close() {
        delete form_;
        form_ = nullptr;
        Form1 = nullptr;
    }

    TForm1* operator->() const { return form_; }
    operator TForm1*() const { return form_; }

    template <typename T = QWidget>
    T* Control(const QString& name) const {
        return quendle::tests::Control<T>(form_, name);
    }

private:
    TForm1* form_ = nullptr;
};

} // namespace quendle::tests
