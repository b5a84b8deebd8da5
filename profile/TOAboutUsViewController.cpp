#include "profile/TOAboutUsViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"

#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

namespace {

constexpr double kAboutLogoSide = 80;

}  // namespace

TOAboutUsViewController::TOAboutUsViewController(QObject* parent) : BaseViewController(parent)
{
    setObjectName(QStringLiteral("aboutScreen"));
}

void TOAboutUsViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_logo = new ImageView(Images::named(QStringLiteral("logo")), view());
    m_logo->setObjectName(QStringLiteral("aboutLogo"));
    m_versionLabel = new Label(view());
    m_versionLabel->setObjectName(QStringLiteral("aboutVersion"));
    m_versionLabel->setFont(Fonts::systemFont(16));
    m_versionLabel->setTextAlignment(TextAlignment::Center);
    m_companyLabel = new Label(view());
    m_companyLabel->setObjectName(QStringLiteral("aboutCompany"));
    m_companyLabel->setFont(Fonts::systemFont(12));
    m_companyLabel->setTextAlignment(TextAlignment::Center);
    m_companyLabel->setNumberOfLines(0);
    customNavigationBar();
    setSubViewsInSelfView();
}

void TOAboutUsViewController::customNavigationBar()
{
    setTitle(AppLocalizedString(QStringLiteral("关于我们")));
    m_versionLabel->setText(QStringLiteral("%1 v%2").arg(AppLocalizedString(QStringLiteral("Brisel")),
                                                         StringExtension::acquireCurrentVersion()));
    m_companyLabel->setText(AppLocalizedString(QStringLiteral("Brisel 版权所有，保留一切权利")));
}

void TOAboutUsViewController::setSubViewsInSelfView()
{
    const QRectF bounds = Geometry::bounds(view());
    m_top = topForScreenHeight(Screen::bounds().height());
    const QColor grey = QColor::fromRgbF(0, 0, 0, 0.4);
    m_versionLabel->setTextColor(grey);
    m_companyLabel->setTextColor(grey);
    // The page's content, the product picture first, starts at the top line.
    Geometry::setFrame(m_logo, QRectF((bounds.width() - kAboutLogoSide) / 2, m_top, kAboutLogoSide, kAboutLogoSide));
    Geometry::setFrame(m_versionLabel, QRectF(10, m_top + kAboutLogoSide + 15, bounds.width() - 20, 24));
    Geometry::setFrame(m_companyLabel, QRectF(20, bounds.height() - 120, bounds.width() - 40, 40));
}
