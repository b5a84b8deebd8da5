/*
 * Builds and lays out a person's header row: a round avatar, the name with an icon after it, a
 * grey second line and two marks near the right edge. Setting the name through setName measures it
 * and lays the row out again, because the icon's place depends on the name's width. When the
 * stored width is zero or less, the layout measures the label's own text instead. The row's height
 * decides between the full and the compact arrangement.
 */
#include "contacts/TODetailInfoTableViewCell.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/gestures/TapGesture.h"

#include <QFontMetricsF>
#include <QUrl>

namespace {
// Also fixes where the compact layout begins: rows lower than 60 + 20 = 80 points use it.
constexpr double kAvatar = 60;
constexpr double kMaxNameHeight = 21;
}  // namespace

TODetailInfoTableViewCell::TODetailInfoTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_hearImage = new ImageView(contentView());
    m_hearImage->setObjectName(QStringLiteral("detailAvatar"));
    m_hearImage->setContentMode(ContentMode::ScaleAspectFill);
    // Half of the 60-point avatar; layoutSubviews sets it again whenever the avatar's size may
    // have changed.
    m_hearImage->setCornerRadius(30);
    m_hearImage->setClipsToBounds(true);
    m_hearImage->setUserInteractionEnabled(true);
    new TapGesture(m_hearImage, [this](GestureRecognizer&) { tapHeadImage(); });
    m_nameLable = new Label(contentView());
    m_nameLable->setObjectName(QStringLiteral("detailName"));
    m_nameLable->setFont(Fonts::systemFont(17));
    m_nameLable->setTextColor(Qt::black);
    m_positionLable = new Label(contentView());
    m_positionLable->setObjectName(QStringLiteral("detailAccount"));
    m_positionLable->setFont(Fonts::systemFont(14));
    m_positionLable->setTextColor(QColor::fromRgbF(0.6, 0.6, 0.6));
    m_stateImageview = new ImageView(contentView());
    Geometry::setBackgroundColor(m_stateImageview, Qt::red);
    m_stateImageview->hide();
    m_starImageView = new ImageView(contentView());
    m_starImageView->hide();
    m_sexImageV = new ImageView(contentView());
    m_sexImageV->setObjectName(QStringLiteral("detailSex"));
}

void TODetailInfoTableViewCell::setNameWidth(double width)
{
    // A caller that sets the label's text directly passes 0 here, which makes the layout below
    // measure that text.
    m_nameWidth = width;
    layoutSubviews();
}

void TODetailInfoTableViewCell::setName(const QString& name)
{
    m_name = name;
    m_nameLable->setText(name);
    const QFontMetricsF metrics(m_nameLable->font());
    // The rectangle is 10000 points wide so that a long name is measured in full; layoutSubviews
    // cuts the width down to what the row can hold. A name measuring 52.5 is stored as 53.5.
    setNameWidth(metrics.boundingRect(QRectF(0, 0, 10000, kMaxNameHeight), Qt::TextSingleLine, name).width() + 1);
}

void TODetailInfoTableViewCell::setUserModel(const TOUserInfoModel& model)
{
    m_userModel = model;
    setName(model.name);
    if (!model.head_img.isNull())
        m_hearImage->setImageWithURL(QUrl(model.head_img), Images::named(QStringLiteral("my_placeholder_image")));
    // The model codes sex as "1" or "0"; any other text, an empty one included, hides the mark.
    if (model.sex == QLatin1String("1")) {
        m_stateImageview->setImage(Images::named(QStringLiteral("male")));
        m_stateImageview->show();
    } else if (model.sex == QLatin1String("0")) {
        m_stateImageview->setImage(Images::named(QStringLiteral("female")));
        m_stateImageview->show();
    } else {
        // A reused cell may still show the mark of the person before, so it has to be hidden
        // explicitly.
        m_stateImageview->hide();
    }
}

void TODetailInfoTableViewCell::tapHeadImage()
{
    // The delegate takes a list, and this row hands over one entry: the address last given to
    // setImageUrl.
    if (m_delegate)
        m_delegate->didSelectedHeadImageWithImages({m_imageUrl});
}

void TODetailInfoTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    // The person page's row is 80 pt; a shorter row (the colleague page's 60 pt) gets a smaller
    // avatar and the name and position stacked in the middle, so nothing is clipped.
    const bool compact = bounds.height() < kAvatar + 20;
    // A 60-point row gets a 50-point avatar at y 5, the name at (60 - 21 - 20) / 2 = 9.5 and the
    // second line at 30.5. An 80-point row is not compact: avatar 60 at y 10, name at 16, second
    // line at 44.
    const double avatar = compact ? qMax(0.0, bounds.height() - 10) : kAvatar;
    Geometry::setFrame(m_hearImage, QRectF(15, (bounds.height() - avatar) / 2, avatar, avatar));
    m_hearImage->setCornerRadius(avatar / 2);
    const double x = 15 + avatar + 15;
    const double nameY = compact ? qMax(0.0, (bounds.height() - kMaxNameHeight - 20) / 2) : 16;
    const double positionY = compact ? nameY + kMaxNameHeight : 44;
    double width = m_nameWidth > 0 ? m_nameWidth : QFontMetricsF(m_nameLable->font()).horizontalAdvance(m_nameLable->text()) + 1;
    // Keeps 50 points free after the name, enough for the 15-point gap and the 15-point icon. In a
    // 375-point row with x at 90 the name gets at most 235.
    width = qMin(width, bounds.width() - x - 50);
    Geometry::setFrame(m_nameLable, QRectF(x, nameY, qMax(0.0, width), kMaxNameHeight));
    // Centred on the name's line: (21 - 15) / 2 puts the icon 3 points below the name's top.
    Geometry::setFrame(m_sexImageV, QRectF(x + width + 15, nameY + (kMaxNameHeight - 15) / 2, 15, 15));
    Geometry::setFrame(m_positionLable, QRectF(x, positionY, bounds.width() - x - 15, 20));
    const double markY = compact ? (bounds.height() - 20) / 2 : 16;
    Geometry::setFrame(m_stateImageview, QRectF(bounds.width() - 35, markY, 20, 20));
    Geometry::setFrame(m_starImageView, QRectF(bounds.width() - 60, markY, 20, 20));
}
