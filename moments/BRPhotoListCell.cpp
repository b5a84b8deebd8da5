#include "moments/BRPhotoListCell.h"

#include "app/AppLocalizedString.h"
#include "app/StringBRDateFormatter.h"
#include "moments/BRFieldImages.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QPointer>

BRPhotoListCell::BRPhotoListCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(this, Qt::transparent);
    m_backView = new View(contentView());
    m_backView->setBackgroundColor(Qt::white);
    m_dayLabel = new Label(m_backView);
    m_dayLabel->setObjectName(QStringLiteral("albumDay"));
    m_dayLabel->setFont(Fonts::boldSystemFont(30));
    m_dayLabel->setTextAlignment(TextAlignment::Right);
    m_monthLabel = new Label(m_backView);
    m_monthLabel->setObjectName(QStringLiteral("albumMonth"));
    m_monthLabel->setFont(Fonts::systemFont(16));
    m_thumbImageButton = new Button(ButtonType::Custom, m_backView);
    m_thumbImageButton->setObjectName(QStringLiteral("albumThumb"));
    m_thumbImageButton->setClipsToBounds(true);
    m_thumbImageButton->setAdjustsImageWhenHighlighted(false);
    Geometry::setBackgroundColor(m_thumbImageButton, QColor(235, 235, 235));
    m_thumbImageButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { pressThumbImage(); }, this);
    m_contentLabel = new Label(m_backView);
    m_contentLabel->setObjectName(QStringLiteral("albumText"));
    m_contentLabel->setFont(Fonts::systemFont(12));
    m_contentLabel->setNumberOfLines(3);
    m_countLabel = new Label(m_backView);
    m_countLabel->setObjectName(QStringLiteral("albumCount"));
    m_countLabel->setFont(Fonts::systemFont(12));
    m_countLabel->setTextColor(Color::grey());
}

BRPhotoListCell* BRPhotoListCell::cellWithTableView(TableView* tableView, const IndexPath& indexPath)
{
    const QString identifier = QStringLiteral("BRPhotoListCell%1").arg(indexPath.row);
    if (tableView)
        if (auto* reused = dynamic_cast<BRPhotoListCell*>(tableView->dequeueReusableCell(identifier)))
            return reused;
    return new BRPhotoListCell(identifier);
}

void BRPhotoListCell::setField(const std::shared_ptr<BRFieldMessageModel>& field)
{
    m_field = field;
    m_lastField.reset();
    const BRFieldMessageModel post = field ? *field : BRFieldMessageModel();
    const QDate date = StringBRDateFormatter::getDateComponent(post.createTime);
    m_dayLabel->setText(date.isValid() ? QString::number(date.day()) : QString());
    m_monthLabel->setText(date.isValid() ? QStringLiteral("%1月").arg(date.month()) : QString());
    m_dayLabel->show();
    m_monthLabel->show();
    m_contentLabel->setText(post.feedText);
    const QStringList photos = post.feedImgs.split(QLatin1Char(','));
    m_countLabel->setText(QStringLiteral("%1%2").arg(photos.size()).arg(AppLocalizedString(QStringLiteral("张"))));
    m_thumbImageButton->setImage(QImage());
    QPointer<Button> thumb = m_thumbImageButton;
    const QString first = photos.first();
    BRFieldImages::fetch(first, m_thumbImageButton, [thumb, first, this](const QImage& image) {
        if (thumb && m_field && m_field->feedImgs.split(QLatin1Char(',')).first() == first)
            thumb->setImage(Images::scaled(image, QSizeF(60, 60)));
    });
    layoutSubviews();
}

void BRPhotoListCell::setLastField(const std::shared_ptr<BRFieldMessageModel>& lastField)
{
    m_lastField = lastField;
    if (!m_field || !lastField)
        return;
    const QDate mine = StringBRDateFormatter::getDateComponent(m_field->createTime);
    const QDate above = StringBRDateFormatter::getDateComponent(lastField->createTime);
    // The year is not compared: one date per run of one calendar day and month.
    const bool sameDay = mine.isValid() && above.isValid() && mine.day() == above.day() && mine.month() == above.month();
    m_dayLabel->setHidden(sameDay);
    m_monthLabel->setHidden(sameDay);
}

void BRPhotoListCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!m_backView)
        return;
    const QRectF bounds = Geometry::bounds(this);
    Geometry::setFrame(m_backView, QRectF(0, 0, bounds.width(), bounds.height() - 2));
    const QRectF day(10, 10, 40, 30);
    const QRectF month(day.right(), day.y() + 14, 40, 16);
    Geometry::setFrame(m_dayLabel, day);
    Geometry::setFrame(m_monthLabel, month);
    const double cardWidth = bounds.width();
    if (m_field && !m_field->feedImgs.isEmpty()) {
        const QRectF thumb(month.right() + 10, day.y(), 60, 60);
        Geometry::setFrame(m_thumbImageButton, thumb);
        const double x = thumb.right() + 10;
        Geometry::setFrame(m_contentLabel, QRectF(x, thumb.y(), cardWidth - x - 10, 44));
        Geometry::setBackgroundColor(m_contentLabel, Qt::transparent);
        Geometry::setFrame(m_countLabel, QRectF(x, thumb.bottom() - 15, 80, 15));
        m_thumbImageButton->show();
        m_countLabel->show();
    } else {
        const double x = month.right() + 10;
        Geometry::setFrame(m_contentLabel, QRectF(x, day.y(), cardWidth - x - 10, 44));
        Geometry::setBackgroundColor(m_contentLabel, QColor(244, 244, 244));
        m_thumbImageButton->hide();
        m_countLabel->hide();
    }
}

void BRPhotoListCell::pressThumbImage()
{
    if (m_delegate && m_field)
        m_delegate->photoListDidSelectedThumbImageWithFeedId(m_field->feedId);
}
