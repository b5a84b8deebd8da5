/*
 * Builds the closing page of a password change: an image, a message and a Done button, all laid
 * out once in viewDidLoad from the view's width at that time. The button leads to backToLogVc,
 * which hands over to TOBusinessManager to end the session; the page does no navigation of its
 * own.
 */
#include "login/ChangeCodeSucVC.h"

#include "app/AppLocalizedString.h"
#include "net/TOBusinessManager.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/UiIntegration.h"

ChangeCodeSucVC::ChangeCodeSucVC(QObject* parent) : BaseViewController(parent) {}

void ChangeCodeSucVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("修改完成")));
    Geometry::setBackgroundColor(view(), Qt::white);
    const double width = Geometry::bounds(view()).width();

    auto* image = new ImageView(Images::named(QStringLiteral("Fill 1")), view());
    // Centred by hand: with a width of 375 the left edge is (375 - 70) / 2 = 152.5.
    Geometry::setFrame(image, QRectF((width - 70) / 2, 30.5, 70, 70));

    auto* label = new Label(AppLocalizedString(QStringLiteral("您已完成修改密码")), view());
    label->setFont(Fonts::systemFont(16));
    label->setTextColor(QColor(56, 56, 56));
    // Must follow setFont, because the fitted width is what centres the label on the next line.
    label->sizeToFit();
    Geometry::setOrigin(label, QPointF((width - Geometry::bounds(label).width()) / 2, 130.5));

    // No way back into the finished flow: Done is the only exit.
    navigationItem()->setHidesBackButton(true);
    navigationItem()->setLeftBarButtonItem(nullptr);
    auto* done = new BarButtonItem(UiIntegration::tr(QStringLiteral("Done")), BarButtonItem::Style::Done,
                                   [this](BarButtonItem&) { backToLogVc(); }, this);
    navigationItem()->setRightBarButtonItem(done);
}

void ChangeCodeSucVC::backToLogVc()
{
    TOBusinessManager::userLogOut();
}
