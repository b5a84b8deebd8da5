#include "redpackets/ReceivePayViewController.h"

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <algorithm>

ReceivePayViewController::ReceivePayViewController(QObject* parent) : BaseViewController(parent) {}

void ReceivePayViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    QWidget* root = view();
    Geometry::setBackgroundColor(root, QColor(242, 242, 242));
    setTitle(m_noticeStr);
    m_panel = new QWidget(root);
    m_panel->setObjectName(QStringLiteral("resultPanel"));
    Geometry::setBackgroundColor(m_panel, Qt::white);
    m_image = new ImageView(Images::named(QStringLiteral("ispayed")), m_panel);
    m_image->setObjectName(QStringLiteral("ispayed"));
    m_label = new Label(m_noticeStr, m_panel);
    m_label->setObjectName(QStringLiteral("noticeLabel"));
    m_label->setFont(Fonts::systemFont(17));
    m_label->setTextAlignment(TextAlignment::Center);
    viewDidLayoutSubviews();
}

void ReceivePayViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    if (!m_panel)
        return;
    const QRectF bounds = Geometry::bounds(view());
    const double width = bounds.width() - 40;
    Geometry::setFrame(m_panel, QRectF(20, 30, width, std::max(0.0, bounds.height() - 50)));
    Geometry::setFrame(m_image, QRectF((width - 60) / 2, 50, 60, 60));
    Geometry::setFrame(m_label, QRectF(0, 50 + 60 + 20, width, 26));
}

void ReceivePayViewController::popViewController()
{
    if (!isOnItsStack(this))
        return;
    if (navigationController())
        navigationController()->popToRootViewController(true);
    else
        BaseViewController::popViewController();
}
