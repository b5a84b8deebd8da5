#include "redpackets/TORedPacketDetailHeaderView.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "messaging/MessageContent.h"
#include "platform/foundation/Values.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"

#include <QFontMetricsF>

#include <optional>

namespace {

QString headerText(const char* text)
{
    return AppLocalizedString(QString::fromUtf8(text));
}

// A sum of the packet as "%.2f" shows it; none when the packet carries no sum of money.
std::optional<QString> packetTotal(const TORedPacketModel& p)
{
    const std::optional<qint64> cents = MessageContent::moneyCents(p.redPacketAmount);
    if (!cents)
        return std::nullopt;
    if (Values::integerValue(p.redPacketType) != 2)
        return MessageContent::yuanText(*cents);
    const qint64 count = Values::integerValue(p.redPacketCount);
    if (count < 0 || (count > 0 && *cents > MessageContent::kMaxMoneyCents / count))
        return std::nullopt;
    return MessageContent::yuanText(*cents * count);
}

// What is left of the packet; none when the packet or one of its grabs carries no sum of money.
std::optional<QString> packetSurplus(const TORedPacketModel& p)
{
    if (!packetTotal(p))
        return std::nullopt;
    for (const TORedPacketHistory& grab : p.redPacketHistoryArray)
        if (!MessageContent::moneyCents(grab.amount))
            return std::nullopt;
    return QString::asprintf("%.2f", p.redPacketModelSurplusMoney());
}

}  // namespace

TORedPacketDetailHeaderView::TORedPacketDetailHeaderView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TORedPacketDetailHeaderView"));
    const double width = Screen::kWidth;
    Geometry::setFrame(this, QRectF(0, 0, width, 300));
    Geometry::setBackgroundColor(this, Qt::white);
    m_redPacketBkgView = new QWidget(this);
    Geometry::setBackgroundColor(m_redPacketBkgView, QColor(214, 84, 69));
    Geometry::setFrame(m_redPacketBkgView, QRectF(0, 0, width, 70));
    m_bkgImg = new ImageView(this);
    Geometry::setFrame(m_bkgImg, QRectF(0, 0, width, 70));
    m_headImgView = new ImageView(Images::named(QStringLiteral("my_placeholder_image")), this);
    Geometry::setFrame(m_headImgView, QRectF((width - 60) / 2, 40, 60, 60));
    m_headImgView->setCornerRadius(30);
    m_headImgView->setClipsToBounds(true);
    const auto makeLabel = [&](double y, double h, const QFont& font, const char* name) {
        auto* label = new Label(this);
        label->setObjectName(QLatin1String(name));
        label->setFont(font);
        label->setTextAlignment(TextAlignment::Center);
        Geometry::setFrame(label, QRectF(0, y, width, h));
        return label;
    };
    m_nameLabel = makeLabel(110, 28, Fonts::systemFont(20), "nameLabel");
    m_congratulationsLabel = makeLabel(140, 22, Fonts::systemFont(14), "congratulationsLabel");
    m_congratulationsLabel->setTextColor(QColor(153, 153, 153));
    m_moneyLabel = makeLabel(172, 60, Fonts::boldSystemFont(44), "moneyLabel");
    m_hbYUELabel = makeLabel(268, 32, Fonts::systemFont(13), "hbYUELabel");
    m_hbYUELabel->setTextAlignment(TextAlignment::Left);
    m_hbYUELabel->setTextColor(QColor(153, 153, 153));
    Geometry::setBackgroundColor(m_hbYUELabel, QColor(242, 242, 242));
    // The unit is the UI language's own word (none where the language writes none).
    m_hbYUELabel->setText(QStringLiteral("    %1，%2")
                              .arg(LocalizedText::joinWords({headerText("红包余额"), QString::asprintf("%.2f", 1.0), headerText("元")}),
                                   headerText("等待对方领取")));
}

void TORedPacketDetailHeaderView::resetView(const QRectF& rect)
{
    Geometry::setFrame(m_redPacketBkgView, rect);
}

QString TORedPacketDetailHeaderView::summaryFor(const TORedPacketModel& p)
{
    const qint64 count = Values::integerValue(p.redPacketCount);
    const qint64 taken = p.redPacketHistoryArray.size();
    const bool mine = p.userId == StringExtension::acquireUserId();
    const QString invalid = headerText("金额无效");
    const std::optional<QString> sum = packetTotal(p);
    const QString ge = headerText("个");
    const QString packet = headerText("红包");
    const QString yuan = headerText("元");
    if (count == taken) {
        const QString rushed = p.redPacketRushedTime();
        if (mine)
            return LocalizedText::joinWords({QStringLiteral("  "), p.redPacketCount, ge, packet, headerText("共"),
                                             sum.value_or(invalid), sum ? yuan : QString(), QStringLiteral(","), rushed,
                                             headerText("被抢光")});
        return LocalizedText::joinWords({QStringLiteral("  "), p.redPacketCount, ge, packet, QStringLiteral(","), rushed,
                                         headerText("被抢光")});
    }
    const QString head = LocalizedText::joinWords({QStringLiteral("  "), headerText("已领取"), QString::number(taken),
                                                   QStringLiteral("/"), QString::number(count), ge, packet});
    if (!mine)
        return head;
    const std::optional<QString> left = packetSurplus(p);
    return LocalizedText::joinWords({head, QStringLiteral(","), headerText("共"), sum.value_or(invalid), sum ? yuan : QString(),
                                     QStringLiteral(","), headerText("剩余"), left.value_or(invalid), left ? yuan : QString()});
}

void TORedPacketDetailHeaderView::viewCreatWithModel(const TORedPacketModel& p)
{
    m_headImgView->setImageWithURL(QUrl(p.headUrl), Images::named(QStringLiteral("my_placeholder_image")));
    m_nameLabel->setText(p.name + headerText("的红包"));
    m_congratulationsLabel->setText(p.redpacketContent);
    m_moneyLabel->setText(QString());
    const QString me = StringExtension::acquireUserId();
    for (const TORedPacketHistory& grab : p.redPacketHistoryArray)
        if (grab.userId == me) {
            const std::optional<qint64> cents = MessageContent::moneyCents(grab.amount);
            m_moneyLabel->setText(cents ? MessageContent::yuanText(*cents) : headerText("金额无效"));
        }
    m_hbYUELabel->setText(summaryFor(p));
    // One badge, however often the header is filled.
    if (m_luckyBadge)
        delete m_luckyBadge.data();
    if (Values::integerValue(p.redPacketType) == 1) {
        m_luckyBadge = new Label(headerText("拼"), this);
        m_luckyBadge->setObjectName(QStringLiteral("luckyBadge"));
        m_luckyBadge->setFont(Fonts::systemFont(12));
        m_luckyBadge->setTextAlignment(TextAlignment::Center);
        Geometry::setBackgroundColor(m_luckyBadge, QColor(254, 203, 47));
        const double nameWidth = QFontMetricsF(Fonts::systemFont(20)).horizontalAdvance(m_nameLabel->text());
        const double x = (nameWidth + Geometry::bounds(this).width()) / 2;
        Geometry::setFrame(m_luckyBadge, QRectF(x, Geometry::frame(m_nameLabel).y() + 3, 22, 22));
        m_luckyBadge->show();
    }
}
