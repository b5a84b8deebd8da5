#include "app/BaseViewController.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/gestures/ScreenEdgePanGesture.h"
#include "platform/ui/kernel/Window.h"

BaseViewController::BaseViewController(QObject* parent) : ViewController(parent) {}

QColor BaseViewController::standardBarTint()
{
    return Color::rgb(0, 175, 240);
}

void BaseViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    Geometry::setBackgroundColor(view(), Color::rgb(243, 246, 247));
    setEdgesForExtendedLayout(EdgeNone);
    if (NavigationController* navigation = navigationController())
        if (ScreenEdgePanGesture* pop = navigation->interactivePopGestureRecognizer())
            pop->setDelegate(this);
    QRectF screen(0, 0, 375, 667);
    if (Window* window = Window::keyWindow())
        screen = QRectF(QPointF(0, 0), Geometry::bounds(window).size());
    Geometry::setFrame(view(), screen);
    isFirstAppear = true;
    creatUI();
}

void BaseViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (m_isNeedChangeNavigationBarColor)
        if (NavigationController* navigation = navigationController())
            navigation->navigationBar()->setBarTintColor(m_otherBarTintColor);
}

void BaseViewController::viewSafeAreaInsetsDidChange()
{
    ViewController::viewSafeAreaInsetsDidChange();
    setAdditionalSafeAreaInsets(QMarginsF(0, 10, 0, 34));
}

void BaseViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    isFirstAppear = false;
    if (m_isNeedChangeNavigationBarColor)
        if (NavigationController* navigation = navigationController())
            navigation->navigationBar()->setBarTintColor(standardBarTint());
}

void BaseViewController::touchesBegan(const QList<Touch>&)
{
    Responder::endEditing(view(), true);
}

void BaseViewController::pushViewController(ViewController* controller)
{
    if (!controller)
        return;
    controller->setHidesBottomBarWhenPushed(true);
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(controller, true);
    else if (!controller->parent() && !controller->parentViewController())
        delete controller;
}

namespace {

// Where screen, or the screen it is a child of, stands in its navigation controller's list; -1
// when it is not listed.
qsizetype stackIndexOf(const ViewController* screen, const NavigationController* navigation)
{
    const auto listed = navigation->viewControllers();
    for (const ViewController* s = screen; s && s != navigation; s = s->parentViewController()) {
        if (const qsizetype at = listed.indexOf(const_cast<ViewController*>(s)); at >= 0)
            return at;
    }
    return -1;
}

}  // namespace

bool BaseViewController::isOnItsStack(const ViewController* screen)
{
    if (!screen)
        return false;
    const NavigationController* navigation = screen->navigationController();
    return !navigation || stackIndexOf(screen, navigation) >= 0;
}

void BaseViewController::popOffItsStack(ViewController* screen)
{
    NavigationController* navigation = screen ? screen->navigationController() : nullptr;
    if (!navigation)
        return;
    const qsizetype at = stackIndexOf(screen, navigation);
    // A screen pushed above it since goes with it, so a late reply does not pop that one instead.
    if (at == navigation->viewControllers().size() - 1)
        navigation->popViewController(true);
    else if (at > 0)
        navigation->popToViewController(navigation->viewControllers().at(at - 1), true);
}

void BaseViewController::popViewController()
{
    if (navigationController())
        popOffItsStack(this);
    else
        dismissViewController(true, [] {});
}

void BaseViewController::presentModalController(ViewController* controller, bool animated)
{
    presentViewController(controller, animated);
}

void BaseViewController::dismissModalController(bool animated)
{
    dismissViewController(animated);
}

void BaseViewController::setEdgesNone()
{
    setEdgesForExtendedLayout(EdgeNone);
}

void BaseViewController::setRightBarButtonItem(const QString& title)
{
    auto* button = new Button(ButtonType::Custom);
    button->setObjectName(QStringLiteral("rightBarButton"));
    Geometry::setFrame(button, QRectF(0, 0, 35, 35));
    button->setTitle(title);
    button->titleLabel()->setFont(Fonts::systemFont(14));
    button->addTarget(ControlEventFlag::TouchUpInside, [this, button](Control*) { rightBarButtonItemAction(button); }, this);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(button));
}

void BaseViewController::setLeftBarButtonItem(const QString& title)
{
    auto* item = new BarButtonItem(title, BarButtonItem::Style::Plain);
    item->setAction([this](BarButtonItem& tapped) { leftBarButtonItemAction(&tapped); });
    navigationItem()->setLeftBarButtonItem(item);
}

namespace {

Button* barButton(QObject* context, std::function<void()> action)
{
    auto* button = new Button(ButtonType::Custom);
    button->addTarget(ControlEventFlag::TouchUpInside, [action](Control*) { action(); }, context);
    return button;
}

}  // namespace

void BaseViewController::creatButtonOnNavigationBarWithImageOne(const QImage& imageOne, const QImage& imageTwo)
{
    Button* one = barButton(this, [this] { tapNavigationBarOne(); });
    Geometry::setFrame(one, QRectF(0, 0, 44, 44));
    one->setBackgroundImage(imageOne);
    Button* two = barButton(this, [this] { tapNavigationBarTwo(); });
    Geometry::setFrame(two, QRectF(0, 0, 44, 44));
    two->setBackgroundImage(imageTwo);
    navigationItem()->setRightBarButtonItems({new BarButtonItem(two), new BarButtonItem(one)});
}

void BaseViewController::creatButtonOnNavigationBarWithTitleOne(const QString& titleOne, const QString& titleTwo)
{
    Button* one = barButton(this, [this] { tapNavigationBarOne(); });
    Geometry::setFrame(one, QRectF(0, 0, 44, 44));
    one->setTitle(titleOne);
    Button* two = barButton(this, [this] { tapNavigationBarTwo(); });
    Geometry::setFrame(two, QRectF(0, 0, 44, 44));
    two->setTitle(titleTwo);
    navigationItem()->setRightBarButtonItems({new BarButtonItem(two), new BarButtonItem(one)});
}

BarButtonItem* BaseViewController::creatButtonOnNavigationBarWithTitle(const QString& title, const QRectF& frame, int tag)
{
    auto* button = new Button(ButtonType::Custom);
    button->setTitle(title);
    button->setTitleColor(Qt::black);
    Geometry::setFrame(button, frame);
    button->setTag(tag);
    button->titleLabel()->setFont(Fonts::systemFont(14));
    button->setContentEdgeInsets(QMarginsF(0, 0, -10, 0));
    button->addTarget(ControlEventFlag::TouchUpInside, [this, button](Control*) { tapRightNavigationBar(button); }, this);
    return new BarButtonItem(button);
}

BarButtonItem* BaseViewController::creatButtonOnNavigationBarWithImage(const QImage& image, const QRectF& frame, int tag)
{
    auto* button = new Button(ButtonType::Custom);
    button->setBackgroundImage(image);
    Geometry::setFrame(button, frame);
    button->setTag(tag);
    button->addTarget(ControlEventFlag::TouchUpInside, [this, button](Control*) { tapRightNavigationBar(button); }, this);
    return new BarButtonItem(button);
}

void BaseViewController::setNavigationBarTintColor(const QColor& color)
{
    m_isNeedChangeNavigationBarColor = true;
    m_otherBarTintColor = color;
}

void BaseViewController::changeTitleWithTitle(const QString&)
{
    auto* image = new ImageView(Images::named(QStringLiteral("1024-")));
    image->setObjectName(QStringLiteral("titleImage"));
    navigationItem()->setTitleView(image);
}

void BaseViewController::showText(const QString& text)
{
    TOShowLoding::sharedInstance().showText(AppLocalizedString(text));
}

bool BaseViewController::showChangeResult(BaseViewController* screen, int result, bool announceSuccess)
{
    const bool taken = result == 1;
    if (screen && (!taken || announceSuccess))
        screen->showText(taken ? QStringLiteral("修改成功") : QStringLiteral("修改失败"));
    return taken;
}

void BaseViewController::showAlertMessage(const QString& message)
{
    showAlertMessage(message, true, 0);
}

void BaseViewController::showAlertMessage(const QString& message, bool isCancel, int tag)
{
    const QString sure = AppLocalizedString(QStringLiteral("确定"));
    AlertView* alert = isCancel ? new AlertView(AppLocalizedString(QStringLiteral("温馨提示")), AppLocalizedString(message),
                                                this, AppLocalizedString(QStringLiteral("取消")), {sure})
                                : new AlertView(AppLocalizedString(QStringLiteral("温馨提示")), AppLocalizedString(message),
                                                this, QString(), {sure});
    alert->setTag(tag);
    alert->show();
}

void BaseViewController::alertView(const QString& title, const QString& content, const QString& cancelBtn,
                                   const QString& other)
{
    // The further button only when it has a title.
    auto* alert = new AlertView(title, content, this, cancelBtn, other.isEmpty() ? QStringList{} : QStringList{other});
    alert->show();
}
