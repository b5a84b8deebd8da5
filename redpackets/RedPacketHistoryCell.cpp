#include "redpackets/RedPacketHistoryCell.h"

#include "platform/foundation/Values.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"

RedPacketHistoryCell::RedPacketHistoryCell(QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, QStringLiteral("RedPacketHistoryId"), parent)
{
    QWidget* content = contentView();
    m_iconView = new ImageView(content);
    Geometry::setFrame(m_iconView, QRectF(12, 10, 40, 40));
    Geometry::setBackgroundColor(m_iconView, QColor(214, 84, 69));
    m_iconView->setCornerRadius(20);
    m_iconView->setClipsToBounds(true);
    m_nameL = new Label(content);
    m_nameL->setFont(Fonts::systemFont(15));
    Geometry::setFrame(m_nameL, QRectF(62, 8, 180, 22));
    m_timeL = new Label(content);
    m_timeL->setFont(Fonts::systemFont(12));
    m_timeL->setTextColor(QColor(153, 153, 153));
    Geometry::setFrame(m_timeL, QRectF(62, 32, 200, 18));
    m_moneyL = new Label(content);
    m_moneyL->setTextAlignment(TextAlignment::Right);
    Geometry::setFrame(m_moneyL, QRectF(Screen::kWidth - 142, 18, 130, 22));
}

void RedPacketHistoryCell::setDic(const QVariantMap& dic)
{
    m_dic = dic;
    const auto text = [&dic](const char* key) {
        const QVariant v = dic.value(QLatin1String(key));
        return Values::isMissing(v) ? QString() : Values::string(v);
    };
    m_nameL->setText(text("account"));
    m_timeL->setText(text("dateline"));
    m_moneyL->setText(m_sendPacketType == 1 ? text("ubnum") + QStringLiteral("U币") : text("tbnum") + QStringLiteral("通币"));
    m_iconView->setImageWithURL(QUrl(text("headUrl")), Images::named(QStringLiteral("my_accountManager")));
}
