#include "app/NewFeatureView.h"

#include "app/AppLocalizedString.h"
#include "app/BRHelper.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/gestures/TapGesture.h"

#include <cmath>

namespace {

struct Page {
    const char* image;
    const char* title;
    const char* subtitle;
};

const Page kGuidePages[NewFeatureView::kPages] = {
    {"briselyd_one", "欢迎来到Brisel", "全球沟通无障碍，为您提供多国语言翻译"},
    {"briselyd_two", "随时分享身边的新鲜事", "让大家更了解你"},
    {"briselyd_three", "图片识别翻译", "让你知道图文背后的故事"},
};

}  // namespace

NewFeatureView::NewFeatureView(const QRectF& frame, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("newFeatureView"));
    Geometry::setFrame(this, frame);
    const double w = frame.width();
    const double h = frame.height();
    const QSizeF screen = Screen::bounds().size();

    auto* scroll = new ScrollView(this);
    scroll->setObjectName(QStringLiteral("guideScrollView"));
    Geometry::setFrame(scroll, QRectF(0, 0, w, h));
    scroll->setPagingEnabled(true);
    scroll->setBounces(false);
    scroll->setAlwaysBounceHorizontal(false);
    scroll->setAlwaysBounceVertical(false);
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setShowsVerticalScrollIndicator(false);
    scroll->setScrollDelegate(this);
    scroll->setContentSize(QSizeF(w * kPages, h));
    m_scrollView = scroll;

    for (int i = 0; i < kPages; ++i) {
        const Page& page = kGuidePages[i];
        auto* image = new ImageView(Images::named(QString::fromUtf8(page.image)), scroll);
        image->setObjectName(QStringLiteral("guidePage%1").arg(i));
        Geometry::setFrame(image, QRectF(w * i, 0, w, h));

        auto* title = new Label(image);
        Geometry::setFrame(title, QRectF(30, screen.height() * 0.825, screen.width() - 60, 40));
        title->setTextColor(Color::rgb(0, 175, 240));
        title->setTextAlignment(TextAlignment::Center);
        title->setFont(Fonts::systemFont(30));
        title->setText(AppLocalizedString(QString::fromUtf8(page.title)));

        auto* subtitle = new Label(image);
        Geometry::setFrame(subtitle, QRectF(30, screen.height() * 0.825 + 45, screen.width() - 60, 30));
        subtitle->setTextColor(Color::grey());
        subtitle->setTextAlignment(TextAlignment::Center);
        subtitle->setFont(Fonts::systemFont(18));
        subtitle->setText(AppLocalizedString(QString::fromUtf8(page.subtitle)));
        // Long subtitles (and longer translations) shrink to fit the line rather than being cut.
        subtitle->setAdjustsFontSizeToFitWidth(true);
        subtitle->setMinimumScaleFactor(0.6);
        title->setAdjustsFontSizeToFitWidth(true);
        title->setMinimumScaleFactor(0.6);

        if (i == kPages - 1) {
            Geometry::setUserInteractionEnabled(image, true);
            new TapGesture(image, [this](GestureRecognizer&) { btnProssed(); });
        }
    }

    auto* dots = new PageControl(this);
    dots->setObjectName(QStringLiteral("guidePageControl"));
    Geometry::setFrame(dots, QRectF(100, screen.height() - 40, screen.width() - 200, 20));
    dots->setNumberOfPages(kPages);
    dots->setCurrentPage(0);
    dots->setPageIndicatorTintColor(Color::grey());
    dots->setCurrentPageIndicatorTintColor(Color::rgb(0, 175, 240));
    dots->raise();
    m_pageControl = dots;
}

void NewFeatureView::scrollViewDidScroll(ScrollView* scrollView)
{
    const double width = Geometry::bounds(scrollView).width();
    if (width <= 0 || !m_pageControl)
        return;
    m_pageControl->setCurrentPage(int(std::trunc(scrollView->contentOffset().x() / width)));
}

void NewFeatureView::btnProssed()
{
    BRHelper::goToLoginPage();
}
