#include "app/AppMain.h"

#include <QApplication>
#include <QWidget>

int tavrendoMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrendo"));
    QApplication::setOrganizationName(QStringLiteral("Tavrendo"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tavrendo"));
    window.setFixedSize(375, 667);
    window.show();
    return app.exec();
}
