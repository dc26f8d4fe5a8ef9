#include <QIcon>
#include <QLocale>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#include "Unit1.h"
#include "controls/accessibility.h"
#include "controls/application.h"
#include "controls/resources.h"
#include "controls/translations.h"

namespace {

// Qt's first word on why it found no display ("could not connect to display
// :1"), held back until start-up is known to fail.
QString& DisplayTrouble() {
    static QString trouble;
    return trouble;
}

// Without a display Qt would abort with a long explanation; say it in one line
// and leave with a plain failure instead.
void ReportMissingDisplay(QtMsgType type, const QMessageLogContext&, const QString& message) {
    const bool about_display =
        message.contains(QLatin1String("display")) || message.contains(QLatin1String("platform plugin"));
    if (type == QtFatalMsg) {
        // Only the platform plugin failing means there is no display; any
        // other fatal error at start-up is reported as Qt gives it.
        if (!message.contains(QLatin1String("platform plugin")))
            std::fprintf(stderr, "quendle: %s\n", qPrintable(message));
        else if (DisplayTrouble().isEmpty())
            std::fprintf(stderr, "quendle: cannot open a window: no usable display (is DISPLAY or WAYLAND_DISPLAY set?)\n");
        else
            std::fprintf(stderr, "quendle: cannot open a window: no usable display (is DISPLAY or WAYLAND_DISPLAY set?): %s\n",
                         qPrintable(DisplayTrouble()));
        std::_Exit(1);
    }
    if (!about_display)
        std::fprintf(stderr, "%s\n", qPrintable(message));
    else if (DisplayTrouble().isEmpty())
        DisplayTrouble() = message.simplified();
}

} // namespace

int main(int, char** argv) {
    // The program takes no command line: only its own name reaches Qt.
    int argc = 1;
    char* args[] = {argv[0], nullptr};

    const QtMessageHandler previous = qInstallMessageHandler(ReportMissingDisplay);
    quendle::ui::TApplication application(argc, args);
    // Screen readers get the picture of our own controls from the start.
    quendle::ui::InstallAccessibility();
    qInstallMessageHandler(previous);

    // Qt's own words, such as the line edits' context menus, follow the
    // user's locale as the rest of the desktop does.
    quendle::ui::InstallTranslations(QLocale::system());

    QGuiApplication::setApplicationName(QStringLiteral("quendle"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quendle"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quendle.Quendle"));
    // From the picture itself: a file name would have Qt look its type up in
    // the MIME database.
    QGuiApplication::setWindowIcon(QIcon(quendle::ui::ResourcePixmap(QStringLiteral(":/MAINICON"))));

    quendle::ui::Application->Initialize();
    quendle::ui::Application->CreateForm(Form1);
    return quendle::ui::Application->Run();
}
