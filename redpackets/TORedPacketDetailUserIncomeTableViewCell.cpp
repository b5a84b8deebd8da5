/*
 * Lays out one row for a taken share and fills it from a grab record. The constructor creates the
 * avatar, the two text lines, the amount and the best-luck button at fixed places, and
 * viewCreatWithModel later writes the content, so the same row can be filled again for another
 * grab. Filling may read the contacts database for the name. The best-luck mark is not part of the
 * filling: the owner sets it through hiddenBestBtn.
 */
#include "redpackets/TORedPacketDetailUserIncomeTableViewCell.h"

#include "app/AppLocalizedString.h"
#include "app/TOGlobals.h"
#include "contacts/TOContactsModel.h"
#include "messaging/MessageContent.h"
#include "platform/foundation/Values.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "storage/TOSQDBContactsDataModel.h"

TORedPacketDetailUserIncomeTableViewCell::TORedPacketDetailUserIncomeTableViewCell(QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, QStringLiteral("TORedPacketDetailUserIncomeTableViewCell"), parent)
{
    QWidget* content = contentView();
    // The right-hand frames hang on the screen width. At 375 points the amount runs from 233 to
    // 363 and the button from 263 to 363, so both end 12 points before the edge, the same margin
    // the avatar has on the left.
    const double width = Screen::kWidth;
    m_headImgView = new ImageView(Images::named(QStringLiteral("my_placeholder_image")), content);
    Geometry::setFrame(m_headImgView, QRectF(12, 10, 40, 40));
    m_headImgView->setCircular(true);
    m_nameLabel = new Label(content);
    m_nameLabel->setFont(Fonts::systemFont(15));
    Geometry::setFrame(m_nameLabel, QRectF(62, 8, 180, 22));
    m_dateLabel = new Label(content);
    m_dateLabel->setFont(Fonts::systemFont(12));
    m_dateLabel->setTextColor(QColor(153, 153, 153));
    Geometry::setFrame(m_dateLabel, QRectF(62, 32, 180, 18));
    m_moneyLabel = new Label(content);
    m_moneyLabel->setFont(Fonts::systemFont(15));
    m_moneyLabel->setTextAlignment(TextAlignment::Right);
    Geometry::setFrame(m_moneyLabel, QRectF(width - 142, 8, 130, 22));
    m_bestBtn = new Button(ButtonType::Custom, content);
    m_bestBtn->setTitle(AppLocalizedString(QStringLiteral("手气最佳")));
    m_bestBtn->setTitleColor(QColor(250, 157, 59));
    m_bestBtn->titleLabel()->setFont(Fonts::systemFont(12));
    Geometry::setFrame(m_bestBtn, QRectF(width - 112, 32, 100, 18));
    // Stays hidden until hiddenBestBtn(false) is called.
    m_bestBtn->hide();
}

void TORedPacketDetailUserIncomeTableViewCell::viewCreatWithModel(const TORedPacketHistory& grab)
{
    m_headImgView->setImageWithURL(QUrl(grab.headUrl), Images::named(QStringLiteral("my_placeholder_image")));
    QString name = grab.name;
    auto& friends = TOSQDBContactsDataModel::sharedInstance();
    // The grab's own name stays unless the taker is a friend, the query gives a non-null first row
    // and that row has a remark.
    if (friends.isFriendWithContactId(grab.userId)) {
        const auto rows = friends.queryDataFromDataBaseWithContactId(grab.userId);
        if (!rows.isEmpty() && rows.first() && !rows.first()->markName.isEmpty())
            name = rows.first()->markName;
    }
    m_nameLabel->setText(name);
    // A grab that carries no sum of money is never shown as one.
    const std::optional<qint64> cents = MessageContent::moneyCents(grab.amount);
    // The delivered text is shown unchanged with the coin appended: "3.5" with type "1" gives
    // "3.5U币", and with any other type, an empty one included, "3.5通币". The caller must therefore
    // set sendRedPacketType before filling.
    m_moneyLabel->setText(cents ? grab.amount + (grab.sendRedPacketType == QLatin1String("1") ? QStringLiteral("U币") : QStringLiteral("通币"))
                                : AppLocalizedString(QStringLiteral("金额无效")));
    m_dateLabel->setText(TOGlobals::timeStringForListWith(Values::doubleValue(grab.createTime)));
}

void TORedPacketDetailUserIncomeTableViewCell::hiddenBestBtn(bool hidden)
{
    m_bestBtn->setVisible(!hidden);
}
