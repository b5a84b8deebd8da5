/*
 * Confirms a bound phone number on a small card and leads from there into the main interface.
 * Loading the view lays out an icon, a text, a line and a button at fixed frames. The button calls
 * dismiss(), which hands the presenter a callback that opens the main interface, or opens it
 * directly when no presenter is set. The stored language then picks the tab shell or the side bar
 * page.
 */
#include "login/BRBindingSuccessViewController.h"

#include "app/BRHelper.h"
#include "app/TOTabBarController.h"
#include "login/BRBindingPhoneNumberViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/text/Label.h"

BRBindingSuccessViewController::BRBindingSuccessViewController(QObject* parent) : ViewController(parent) {}

void BRBindingSuccessViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    Geometry::setCornerRadius(view(), 8);
    Geometry::setBackgroundColor(view(), Qt::white);
    addDismissButton();
}

void BRBindingSuccessViewController::addDismissButton()
{
    auto* icon = new ImageView(Images::named(QStringLiteral("icon_binding_success")), view());
    Geometry::setFrame(icon, QRectF(122, 32, 48, 48));

    auto* label = new Label(QStringLiteral("绑定成功"), view());
    label->setObjectName(QStringLiteral("bindingSuccessLabel"));
    label->setFont(Fonts::font(QStringLiteral("PingFangSC-Regular"), 14));
    label->setTextColor(Qt::black);
    label->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(label, QRectF(119, 90, 56, 25));

    auto* line = new QWidget(view());
    Geometry::setBackgroundColor(line, QColor(241, 241, 241));
    Geometry::setFrame(line, QRectF(0, 142, 285, 1));

    auto* button = new Button(ButtonType::Custom, view());
    button->setObjectName(QStringLiteral("enterButton"));
    button->setTitle(QStringLiteral("进入Brisel"));
    button->setTitleColor(QColor(0, 175, 240));
    // Ends at 145 + 50 = 195, inside the card height of 199 that BRPresentingAnimator sets; change
    // the two together.
    Geometry::setFrame(button, QRectF(10, 145, 265, 50));
    button->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { dismiss(); }, this);
}

// Matches the whole code, case included: "zh-Hant" passes, while "zh-Hans-CN", "en" or an empty
// setting gives false and so leads to the side bar page.
bool BRBindingSuccessViewController::isTabShellLanguage(const QString& language)
{
    for (const char* code : {"zh-Hans", "ko", "zh-Hant-HK", "zh-Hant", "ja"})
        if (language == QLatin1String(code))
            return true;
    return false;
}

void BRBindingSuccessViewController::enterMainInterface(Window* window)
{
    if (!isTabShellLanguage(UserDefaults::standard().stringForKey(QStringLiteral("appLanguage")))) {
        BRHelper::goToSideBarPage();
        return;
    }
    NavigationBar::appearance().translucent = false;
    if (!window)
        window = Window::keyWindow();
    // With no window passed in and no key window either, nothing is opened.
    if (window)
        window->setRootViewController(new TOTabBarController);
}

void BRBindingSuccessViewController::dismiss()
{
    // The flag is never cleared, so further taps during the exit do nothing.
    if (m_dismissing)
        return;
    m_dismissing = true;
    // Fetched before the dismissal starts. The callback holds just this guarded pointer and calls
    // a static method, so it does not need the card to be alive; if the window is gone, the key
    // window is used.
    QPointer<Window> window = m_presenter ? m_presenter->window() : this->window();
    if (m_presenter)
        m_presenter->dismissSuccessCard([window] { enterMainInterface(window); });
    else
        enterMainInterface(window);
}
