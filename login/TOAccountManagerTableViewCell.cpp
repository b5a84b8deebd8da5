/*
 * Shows one account in a table row. The constructor creates the subviews inside the content view,
 * the layout pass places them for the current width, and the reset method fills them from a model.
 * A reused cell is refilled by that same method, which sets picture, nickname and id on each call,
 * so nothing of the previous account remains.
 */
#include "login/TOAccountManagerTableViewCell.h"

#include "net/TOAccountModel.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"

TOAccountManagerTableViewCell::TOAccountManagerTableViewCell(QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, QString::fromLatin1(kIdentifier), parent)
{
    m_headImgView = new ImageView(contentView());
    m_headImgView->setObjectName(QStringLiteral("headImgView"));
    m_headImgView->setContentMode(ContentMode::ScaleAspectFill);
    // Half of the 45-point side set in the layout, so the avatar is a circle; change the two
    // together.
    m_headImgView->setCornerRadius(22.5);
    m_headImgView->setClipsToBounds(true);

    m_nickNameLabel = new Label(contentView());
    m_nickNameLabel->setObjectName(QStringLiteral("nickNameLabel"));
    m_nickNameLabel->setFont(Fonts::systemFont(16));
    m_nickNameLabel->setTextColor(Qt::black);

    m_idLabel = new Label(contentView());
    m_idLabel->setObjectName(QStringLiteral("idLabel"));
    m_idLabel->setFont(Fonts::systemFont(13));
    m_idLabel->setTextColor(QColor(0, 0, 0, 153));

    // No row is marked as the current one.
    m_currentChooseImgView = new ImageView(contentView());
    m_currentChooseImgView->hide();
}

void TOAccountManagerTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Read after the base class has done its layout. At a width of 375 the texts get 275 points
    // and end at 342, one point before the hidden mark at 343. The avatar's 7.5 above and 45 of
    // height centre it in the list's 60-point rows.
    const double width = Geometry::bounds(contentView()).width();
    Geometry::setFrame(m_headImgView, QRectF(10, 7.5, 45, 45));
    Geometry::setFrame(m_nickNameLabel, QRectF(67, 10, width - 100, 22));
    Geometry::setFrame(m_idLabel, QRectF(67, 33, width - 100, 18));
    Geometry::setFrame(m_currentChooseImgView, QRectF(width - 32, 21, 18, 18));
}

void TOAccountManagerTableViewCell::resetAccountManagerTableViewCellWithModel(const TOAccountModel& model)
{
    // An image the app does not have shows the standard avatar.
    QImage avatar = Images::named(model.headUrl);
    if (avatar.isNull())
        avatar = Images::named(QStringLiteral("my_placeholder_image"));
    m_headImgView->setImage(avatar);
    m_nickNameLabel->setText(model.nickName);
    m_idLabel->setText(model.uid);
}
