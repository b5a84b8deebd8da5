#include "redpackets/ReceivePayViewController.h"

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "redpackets/PacketArt.h"

ReceivePayViewController::ReceivePayViewController(QObject* parent) : BaseViewController(parent) {}

void ReceivePayViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    QWidget* root = view();
    Geometry::setBackgroundColor(root, QColor(242, 242, 242));
    setTitle(m_noticeStr);
    const QRectF bounds = Geometry::bounds(root);
    auto* panel = new QWidget(root);
    Geometry::setBackgroundColor(panel, Qt::white);
    Geometry::setFrame(panel, QRectF(20, 30, bounds.width() - 40, bounds.height() - 50));
    const double width = bounds.width() - 40;
    auto* image = new ImageView(Images::named(QStringLiteral("ispayed")), panel);
    image->setObjectName(QStringLiteral("ispayed"));
    Geometry::setFrame(image, QRectF((width - 60) / 2, 50, 60, 60));
    if (image->image().isNull())
        image->setImage(PacketArt::roundBadge(60, QColor(9, 187, 7), PacketArt::Mark::Tick));
    auto* label = new Label(m_noticeStr, panel);
    label->setObjectName(QStringLiteral("noticeLabel"));
    label->setFont(Fonts::systemFont(17));
    label->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(label, QRectF(0, 130, width, 26));
}

void ReceivePayViewController::popViewController()
{
    if (navigationController())
        navigationController()->popToRootViewController(true);
    else
        BaseViewController::popViewController();
}
