#include "app/TOGuideViewController.h"

#include "app/AppDelegate.h"
#include "app/TOTabBarController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Screen.h"

TOGuideViewController::TOGuideViewController(QObject* parent) : BaseViewController(parent) {}

void TOGuideViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto* guide = new GuideVC;
    guide->startBtn()->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { startBtnAction(); }, this);
    guide->showGuideViewWith(this);
    m_guide = guide;
}

void TOGuideViewController::startBtnAction()
{
    if (m_guide)
        m_guide->dismissGuideView();
    Window* window = AppDelegate::sharedInstance().ensureWindow();
    const QRectF bounds(QPointF(0, 0), Screen::bounds().size());
    // The overlay belongs to the window, so it outlives this screen when the root changes.
    auto* overlay = new QWidget(window);
    overlay->setObjectName(QStringLiteral("guideOverlay"));
    Geometry::setFrame(overlay, bounds);
    auto* picture = new ImageView(Images::named(QStringLiteral("操作引导页6")), overlay);
    Geometry::setFrame(picture, bounds);
    auto* close = new Button(ButtonType::Custom, overlay);
    close->setObjectName(QStringLiteral("guideOverlayButton"));
    Geometry::setFrame(close, bounds);
    QPointer<QWidget> guard(overlay);
    close->addTarget(ControlEventFlag::TouchUpInside, [guard](Control*) {
        if (guard)
            guard->deleteLater();
    }, overlay);
    m_overlay = overlay;
    window->setRootViewController(new TOTabBarController);
    overlay->show();
    overlay->raise();
}

void TOGuideViewController::GuideBtnPress()
{
    if (m_overlay)
        m_overlay->deleteLater();
}
