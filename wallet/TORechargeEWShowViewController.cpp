#include "wallet/TORechargeEWShowViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "profile/TOMyManager.h"
#include "wallet/ChangeArt.h"

#include <QUrl>

TORechargeEWShowViewController::TORechargeEWShowViewController(QObject* parent)
    : BaseViewController(parent)
{
}

void TORechargeEWShowViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("支付二维码"));
    if (!m_imgUrl.isEmpty())
        m_imgView->setImageWithURL(QUrl(m_imgUrl));
    TOMyManager::userWChatSaveOrderWithoutTradeNo(m_outTradeNo, m_money, [](int, const QVariant&) {});
}

void TORechargeEWShowViewController::creatUI()
{
    QWidget* root = view();
    const double width = Screen::bounds().width();
    Geometry::setBackgroundColor(root, Qt::white);
    m_imgView = new ImageView(root);
    m_imgView->setObjectName(QStringLiteral("qrImage"));
    Geometry::setFrame(m_imgView, QRectF(width / 2 - 110, 40, 220, 220));
    m_button = new Button(ButtonType::Custom, root);
    m_button->setObjectName(QStringLiteral("saveButton"));
    m_button->setTitle(AppLocalizedString(QStringLiteral("保存图片")));
    m_button->setTitleColor(Qt::white);
    Geometry::setBackgroundColor(m_button, ChangeArt::kBlue);
    m_button->setCornerRadius(5);
    Geometry::setFrame(m_button, QRectF(40, 290, width - 80, 45));
    m_button->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { pressBtn(); }, this);
}

void TORechargeEWShowViewController::pressBtn()
{
    const QImage image = m_imgView->originalImage();
    if (image.isNull())
        return;
    QPointer<TORechargeEWShowViewController> self(this);
    PhotoLibrary::saveImage(image, [self](const QString& error) {
        if (self && error.isEmpty())
            self->showText(QStringLiteral("保存成功！"));
    });
}
