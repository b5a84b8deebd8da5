/*
 * Draws one row of the people picker. Each setter that takes a model passes name, picture address
 * and role text to fill, which writes them into the labels and the image view, so a reused cell
 * shows the new person. The selection mark is separate state: the owner of the table has to call
 * setChosen after filling the row. layoutSubviews places the parts by fixed offsets around the
 * middle of the row's height.
 */
#include "groups/TOInitiateGroupTableViewCell.h"

#include "contacts/TOFriendsInfoModel.h"
#include "groups/TOGroupAllInfoModel.h"
#include "groups/TOInitiateGroupModel.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QUrl>

TOInitiateGroupTableViewCell::TOInitiateGroupTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    QWidget* content = contentView();
    m_selectBtn = new Button(ButtonType::Custom, content);
    m_selectBtn->setObjectName(QStringLiteral("initiateSelect"));
    // The mark is only a picture of the state: with its own interaction off, a tap on it is left
    // to the row, and the table's selection callback does the toggling.
    Geometry::setUserInteractionEnabled(m_selectBtn, false);
    m_selectBtn->setImage(Images::named(QStringLiteral("未选中")));
    m_hearImage = new ImageView(content);
    // Half of the 36 point side set in layoutSubviews, which makes the picture a circle.
    Geometry::setCornerRadius(m_hearImage, 18);
    m_nameLable = new Label(content);
    m_nameLable->setFont(Fonts::systemFont(17));
    m_administratorLable = new Label(content);
    m_administratorLable->setObjectName(QStringLiteral("initiateRole"));
    m_administratorLable->setFont(Fonts::systemFont(13));
    m_administratorLable->setTextColor(QColor(0, 0, 0, 128));
    m_administratorLable->setTextAlignment(TextAlignment::Center);
    m_administratorLable->hide();
}

QString TOInitiateGroupTableViewCell::roleText(qint64 role)
{
    if (role == 2)
        return QStringLiteral("管理员");
    if (role == 4)
        return QStringLiteral("群主");
    // Other roles give an empty text, so setGroupModel then shows a role label with nothing in it.
    return QString();
}

void TOInitiateGroupTableViewCell::fill(const QString& name, const QString& address, bool showsRole, const QString& role)
{
    m_nameLable->setText(name);
    m_hearImage->setImageWithURL(QUrl(address), Images::named(QStringLiteral("my_placeholder_image")));
    m_administratorLable->setVisible(showsRole);
    m_administratorLable->setText(role);
}

void TOInitiateGroupTableViewCell::setInitiateGroup(const std::shared_ptr<TOInitiateGroupModel>& model)
{
    m_initiateGroup = model;
    if (model)
        fill(model->nameString, model->imageName, false, QString());
}

void TOInitiateGroupTableViewCell::setFriendModel(const std::shared_ptr<TOFriendsInfoModel>& model)
{
    m_friendModel = model;
    if (model)
        fill(model->name, model->head_img, false, QString());
}

// Draws the member without storing it: friendModel() and groupModel() keep what they held before.
void TOInitiateGroupTableViewCell::setFriendModel(const std::shared_ptr<TOGroupAllInfoModel>& member)
{
    if (member)
        fill(member->name, member->head_img, false, QString());
}

void TOInitiateGroupTableViewCell::setGroupModel(const std::shared_ptr<TOGroupAllInfoModel>& model)
{
    m_groupModel = model;
    // This is the one setter that shows the role label; the others hide it again, which matters
    // when a cell is reused.
    if (model)
        fill(model->name, model->head_img, true, roleText(model->role));
}

void TOInitiateGroupTableViewCell::setChosen(bool chosen)
{
    m_selectBtn->setImage(Images::named(chosen ? QStringLiteral("选中") : QStringLiteral("未选中")));
}

void TOInitiateGroupTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    const double midY = bounds.height() / 2;
    Geometry::setFrame(m_selectBtn, QRectF(10, midY - 11, 22, 22));
    Geometry::setFrame(m_hearImage, QRectF(42, midY - 18, 36, 36));
    Geometry::setFrame(m_administratorLable, QRectF(bounds.width() - 70, midY - 10, 60, 20));
    // The name starts 10 points after the picture (42 + 36 + 10) and stops 10 points before the
    // role label. In a row 320 wide the name runs from 88 to 240 and the role from 250 to 310.
    Geometry::setFrame(m_nameLable, QRectF(88, midY - 11, bounds.width() - 88 - 80, 22));
}
