#include "redpackets/TORedPacketRecordHeaderView.h"

#include "app/AppLocalizedString.h"
#include "net/TOAccountModel.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"

TORedPacketRecordHeaderView::TORedPacketRecordHeaderView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TORedPacketRecordHeaderView"));
    const double width = Screen::kWidth;
    Geometry::setFrame(this, QRectF(0, 0, width, 314));
    Geometry::setBackgroundColor(this, Qt::white);
    const TOAccountModel me = TOAccountModel::myself();
    m_avatar = new ImageView(Images::named(QStringLiteral("my_placeholder_image")), this);
    Geometry::setFrame(m_avatar, QRectF((width - 70) / 2, 40, 70, 70));
    m_avatar->setCircular(true);
    if (!me.headUrl.isEmpty())
        m_avatar->setImageWithURL(QUrl(me.headUrl), Images::named(QStringLiteral("my_placeholder_image")));
    m_nameLabel = new Label(me.name, this);
    m_nameLabel->setFont(Fonts::systemFont(17));
    m_nameLabel->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(m_nameLabel, QRectF(0, 125, width, 26));
    m_titleLabel = new Label(AppLocalizedString(QStringLiteral("共发出")), this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(Fonts::systemFont(15));
    m_titleLabel->setTextColor(QColor(153, 153, 153));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(m_titleLabel, QRectF(0, 160, width, 22));
}

void TORedPacketRecordHeaderView::creatRedPacketRecordHeaderView()
{
    m_received = true;
    m_titleLabel->setText(AppLocalizedString(QStringLiteral("共收到")));
}
