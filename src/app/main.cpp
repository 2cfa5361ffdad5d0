// quillstead: the window program.
#include "app/mainwindow.h"
#include "app/qtprompter.h"
#include "app/splash.h"
#include "project/paths.h"
#include "project/processmemory.h"
#include "store/appinfo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

using namespace qs;

int main(int argc, char** argv) {
    prepareMemoryForBooks();
    QApplication app(argc, argv);
    QApplication::setApplicationName(programName());
    const Paths paths = Paths::fromEnvironment();
    QApplication::setWindowIcon(QIcon::fromTheme(iconThemeName(), QIcon(paths.programFolder + iconFile())));
    QtPrompter prompter;
    prompter.setConfigFolder(paths.configFolder);
    SystemClock clock;

    Splash splash;
    splash.show();
    // The splash stays up three seconds unless QUILLSTEAD_NO_SPLASH_WAIT is set. The benchmark
    // timer starts only after that wait.
    Pause(qEnvironmentVariableIsSet("QUILLSTEAD_NO_SPLASH_WAIT") ? 0.0 : 3.0);
    QElapsedTimer sinceSplash;
    sinceSplash.start();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    splash.hide();
    // Lets the hidden splash leave the screen before building the window holds up the event loop.
    QApplication::processEvents();
    MainWindow window(paths, prompter, clock);
    // From here on the prompter's dialogs are parented to the main window.
    prompter.setParentWidget(&window);
    QApplication::restoreOverrideCursor();
    // When loading fails, the program ends with exit code 1 and the window is never shown.
    if (!window.load())
        return 1;
    window.show();
    window.activate();
    // For the start-up benchmark: once the window system shows the window, say how long after
    // the splash that was and end.
    QTimer shownCheck;
    if (qEnvironmentVariableIsSet("QUILLSTEAD_STARTUP_TIMING")) {
        QObject::connect(&shownCheck, &QTimer::timeout, &window, [&] {
            if (!window.windowHandle() || !window.windowHandle()->isExposed())
                return;
            shownCheck.stop();
            QTextStream(stderr) << "window shown " << sinceSplash.nsecsElapsed() / 1000
                                << " us after the splash\n";
            QApplication::exit(0); // not quit(): that would close the window, which asks first
        });
        // A zero interval checks at every pass of the event loop until the window system reports
        // the window exposed.
        shownCheck.start(0);
    }
    return app.exec();
}
