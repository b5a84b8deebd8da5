/*
 * Lays out the top strip shared by the favourites rows and fills it from an item. Derived rows
 * call setCollect here first and then fill their own views, using loadPicture for any further
 * picture.
 */
#include "chatdisplay/TOCollectCell.h"

#include "app/StringExtension.h"
#include "app/ViewDecorations.h"
#include "chatdisplay/TOCollectModel.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"

#include <QDateTime>

TOCollectCell::TOCollectCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    QWidget* content = contentView();
    const double W = Screen::kWidth;
    m_avatar = new ImageView(content);
    Geometry::setFrame(m_avatar, QRectF(10, 10, 40, 40));
    ViewRadius::radiusWithAngle(m_avatar, 3);
    m_nameLabel = new Label(content);
    m_nameLabel->setObjectName(QStringLiteral("collectName"));
    // The name ends where the time begins: with a width of 375 it runs from 60 to 265, and the
    // time from 265 to 365.
    Geometry::setFrame(m_nameLabel, QRectF(60, 10, W - 170, 18));
    m_nameLabel->setFont(Fonts::systemFont(14));
    m_timeLabel = new Label(content);
    Geometry::setFrame(m_timeLabel, QRectF(W - 110, 10, 100, 16));
    m_timeLabel->setFont(Fonts::systemFont(12));
    m_timeLabel->setTextAlignment(TextAlignment::Right);
    m_timeLabel->setTextColor(QColor(178, 178, 178));
}

QString TOCollectCell::timeText(const QString& time)
{
    bool number = false;
    const qint64 ms = time.toLongLong(&number);
    // Text that is not a whole number, zero and negative values are returned unchanged.
    // "1700000000000" becomes "2023-11-14" where local time is UTC; other zones can fall on the
    // next day.
    if (!number || ms <= 0)
        return time;
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd"));
}

void TOCollectCell::loadPicture(ImageView* view, const QString& address)
{
    const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));
    const QUrl url = StringExtension::returnImageUrlWithImageName(address);
    if (url.isEmpty()) {
        // A reused row may still be loading its previous picture, which could arrive late and
        // replace the placeholder.
        view->cancelImageLoad();
        view->setImage(placeholder);
    } else {
        view->setImageWithURL(url, placeholder);
    }
}

void TOCollectCell::setCollect(const TOCollectModel& item)
{
    loadPicture(m_avatar, item.from_head_img);
    m_nameLabel->setText(item.from_name);
    m_timeLabel->setText(timeText(item.favorite_time));
}
