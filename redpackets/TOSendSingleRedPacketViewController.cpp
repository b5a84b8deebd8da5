#include "redpackets/TOSendSingleRedPacketViewController.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOContactsModel.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBContactsDataModel.h"

#include <QUrl>

TOSendSingleRedPacketViewController::TOSendSingleRedPacketViewController(QObject* parent) : BaseViewController(parent) {}

void TOSendSingleRedPacketViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("发红包")));
    const double width = Geometry::bounds(view()).width();
    m_headImage = new ImageView(view());
    m_headImage->setObjectName(QStringLiteral("singleRedPacketHeadImage"));
    m_headImage->setCornerRadius(4);
    m_headImage->setClipsToBounds(true);
    Geometry::setFrame(m_headImage, QRectF((width - 60) / 2, 30, 60, 60));
    m_nameLabel = new Label(view());
    m_nameLabel->setObjectName(QStringLiteral("singleRedPacketNameLabel"));
    m_nameLabel->setFont(Fonts::systemFont(16));
    m_nameLabel->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(m_nameLabel, QRectF(10, 100, width - 20, 24));
}

void TOSendSingleRedPacketViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (m_preaToId.isEmpty() || !m_nameLabel)
        return;
    const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(m_preaToId);
    const auto person = rows.isEmpty() ? nullptr : rows.first();
    const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));
    if (!person) {
        m_headImage->setImage(placeholder);
        m_nameLabel->setText(m_preaToId);
        return;
    }
    const QUrl url(person->headUrl);
    if (url.isValid() && !url.scheme().isEmpty())
        m_headImage->setImageWithURL(url, placeholder);
    else
        m_headImage->setImage(placeholder);
    m_nameLabel->setText(person->markName.isEmpty() ? person->nickName : person->markName);
}
