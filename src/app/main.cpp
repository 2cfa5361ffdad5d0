// quillstead: the window program.
#include "app/mainwindow.h"
#include "app/qtprompter.h"
#include "app/splash.h"
#include "store/paths.h"

#include <QApplication>
#include <QIcon>

using namespace qs;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillstead"));
    const Paths paths = Paths::fromEnvironment();
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("quillstead"),
                                                 QIcon(paths.programFolder + QStringLiteral("/icons/quillstead.svg"))));
    QtPrompter prompter;
    SystemClock clock;

    Splash splash;
    splash.show();
    Pause(qEnvironmentVariableIsSet("QUILLSTEAD_NO_SPLASH_WAIT") ? 0.0 : 3.0);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    splash.hide();
    QApplication::processEvents();
    MainWindow window(paths, prompter, clock);
    prompter.setParentWidget(&window);
    QApplication::restoreOverrideCursor();
    if (!window.load())
        return 1;
    window.show();
    window.activate();
    return app.exec();
}
