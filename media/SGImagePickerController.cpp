#include "media/SGImagePickerController.h"

#include "app/AppLocalizedString.h"
#include "media/SGAssetsGroupController.h"
#include "platform/ui/controllers/NavigationBar.h"

SGImagePickerController::SGImagePickerController(QObject* parent)
    : NavigationController(nullptr, parent)
{
    setTitle(AppLocalizedString(QStringLiteral("多选相册")));
    pushViewController(assetsGroupVC(), false);
    navigationBar()->setBarTintColor(QColor(38, 38, 38));
    navigationBar()->setTintColor(Qt::white);
    // Every bar made from now on is tinted white too; a light bar draws its items in a colour
    // that reads on it.
    NavigationBar::appearance().tintColor = Qt::white;
}

SGImagePickerController::SGImagePickerController(ViewController*, QObject* parent)
    : SGImagePickerController(parent)
{
}

SGAssetsGroupController* SGImagePickerController::assetsGroupVC()
{
    if (!m_assetsGroupVC) {
        m_assetsGroupVC = new SGAssetsGroupController;
        if (m_maxCount > 0)
            m_assetsGroupVC->setMaxCount(m_maxCount);
    }
    return m_assetsGroupVC;
}

void SGImagePickerController::setMaxCount(qint64 count)
{
    m_maxCount = count;
    if (count > 0)
        assetsGroupVC()->setMaxCount(count);
}

void SGImagePickerController::dismiss()
{
    // Presented: close the stack; never presented (embedded by a caller): nothing to close.
    if (presentingViewController())
        dismissViewController(true);
}

void SGImagePickerController::viewWillAppear(bool animated)
{
    NavigationController::viewWillAppear(animated);
    Screen& screen = Screen::main();
    if (!m_statusBarBefore)
        m_statusBarBefore = screen.statusBarStyle();
    screen.setStatusBarStyle(Screen::StatusBarStyle::LightContent);
}

void SGImagePickerController::viewWillDisappear(bool animated)
{
    NavigationController::viewWillDisappear(animated);
    if (m_statusBarBefore)
        Screen::main().setStatusBarStyle(*m_statusBarBefore);
    m_statusBarBefore.reset();
}
