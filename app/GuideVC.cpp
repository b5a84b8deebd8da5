#include "app/GuideVC.h"

#include "app/AppDelegate.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/controllers/ViewController.h"

#include <cmath>

GuideVC::GuideVC(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("guideVC"));
    // The guide covers the whole screen, whatever its size.
    const QSizeF screen = Screen::bounds().size();
    Geometry::setFrame(this, QRectF(QPointF(0, 0), screen));

    auto* scroll = new ScrollView(this);
    scroll->setObjectName(QStringLiteral("guidePageScroll"));
    Geometry::setFrame(scroll, QRectF(QPointF(0, 0), screen));
    scroll->setPagingEnabled(true);
    scroll->setScrollDelegate(this);
    scroll->setContentSize(QSizeF(kPages * screen.width(), screen.height()));
    Geometry::setBackgroundColor(scroll, Color::rgb(239, 239, 244));
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setShowsVerticalScrollIndicator(true);
    m_pageScroll = scroll;

    for (int k = 0; k < kPages; ++k) {
        auto* page = new ImageView(Images::named(QStringLiteral("操作引导页%1").arg(k + 1)), scroll);
        page->setObjectName(QStringLiteral("guideVCPage%1").arg(k));
        page->setContentMode(ContentMode::ScaleAspectFill);
        Geometry::setFrame(page, QRectF(k * screen.width(), 0, screen.width(), screen.height()));
        Geometry::setUserInteractionEnabled(page, true);
        new TapGesture(page, [this](GestureRecognizer&) { SingleTap(); });
        if (k == kPages - 1) {
            auto* start = new Button(ButtonType::Custom, page);
            start->setObjectName(QStringLiteral("guideStartButton"));
            start->setImage(Images::named(QStringLiteral("btn")));
            Geometry::setFrame(start, QRectF(QPointF(0, 0), screen));
            m_startBtn = start;
        }
    }

    auto* dots = new PageControl(this);
    dots->setObjectName(QStringLiteral("guideVCPageControl"));
    Geometry::setFrame(dots, QRectF((screen.width() - 100) * 0.5, screen.height() - 30, 100, 20));
    dots->setNumberOfPages(kPages);
    dots->setCurrentPage(0);
    dots->setPageIndicatorTintColor(Color::lightGrey());
    // The current dot in the app's blue, so it shows on the light pages.
    dots->setCurrentPageIndicatorTintColor(Color::rgb(0, 175, 240));
    m_pageControl = dots;
}

bool GuideVC::everLaunched()
{
    return UserDefaults::standard().boolForKey(QString::fromLatin1(kEverLaunched));
}

void GuideVC::showGuideView()
{
    Window* window = AppDelegate::sharedInstance().ensureWindow();
    setParent(window);
    show();
    raise();
    UserDefaults::standard().setBool(true, QString::fromLatin1(kEverLaunched));
    UserDefaults::standard().synchronize();
}

void GuideVC::showGuideViewWith(ViewController* controller)
{
    if (!controller)
        return;
    setParent(controller->view());
    show();
    raise();
}

void GuideVC::dismissGuideView()
{
    hide();
    setParent(nullptr);
    deleteLater();
}

int GuideVC::nearestPage() const
{
    const double width = Geometry::bounds(m_pageScroll).width();
    if (width <= 0)
        return 0;
    const double offset = m_pageScroll->contentOffset().x();
    return int(std::floor((offset - width * 0.5) / width)) + 1;
}

void GuideVC::scrollViewDidScroll(ScrollView*)
{
    m_pageControl->setCurrentPage(nearestPage());
}

void GuideVC::SingleTap()
{
    const int page = nearestPage();
    m_pageControl->setCurrentPage(page);
    if (page >= 0 && page < kPages - 1)
        m_pageScroll->setContentOffset(QPointF((page + 1) * Screen::bounds().width(), 0), false);
}
