#include "app/AppMain.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QApplication>

int tavrendoMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrendo"));
    QApplication::setOrganizationName(QStringLiteral("Tavrendo"));
    // The phone window with a plain first screen until the app delegate takes over.
    auto* window = new Window;
    auto* root = new ViewController;
    auto* name = new Label(QStringLiteral("Tavrendo"), root->view());
    name->setFont(Fonts::boldSystemFont(28));
    name->setTextAlignment(TextAlignment::Center);
    name->setGeometry(0, 300, 375, 40);
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    return app.exec();
}
