#include "contacts/TOAddFriendTableViewCell.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"

namespace {

Button* smallButton(QWidget* parent, const QString& title, const QColor& background, const QColor& text)
{
    auto* button = new Button(parent);
    button->setTitle(AppLocalizedString(title));
    button->setTitleColor(text);
    button->titleLabel()->setFont(Fonts::systemFont(14));
    Geometry::setBackgroundColor(button, background);
    button->setCornerRadius(4);
    return button;
}

}  // namespace

TOAddFriendTableViewCell::TOAddFriendTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_hearImage = new ImageView(contentView());
    m_hearImage->setCornerRadius(3);
    m_hearImage->setClipsToBounds(true);
    m_nameLable = new Label(contentView());
    m_nameLable->setFont(Fonts::systemFont(16));
    m_contentLable = new Label(contentView());
    m_contentLable->setFont(Fonts::systemFont(14));
    const QColor green = Color::rgb(63, 194, 45);
    m_agreenBtn = smallButton(contentView(), QStringLiteral("同意"), green, Qt::white);
    m_ignoreBtn = smallButton(contentView(), QStringLiteral("忽略"), QColor(211, 211, 211), Qt::black);
    m_assginApply = smallButton(contentView(), QStringLiteral("重新申请"), green, Qt::white);
    m_hasAgreenLable = new Label(AppLocalizedString(QStringLiteral("已同意")), contentView());
    m_hasAgreenLable->setFont(Fonts::systemFont(14));
    m_agreenBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
        if (m_delegate)
            m_delegate->clickToCellClickToBtn(this, m_agreenBtn);
    }, this);
    m_assginApply->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
        if (m_delegate)
            m_delegate->clickTocellHasAgreen(this, m_assginApply);
    }, this);
    m_ignoreBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
        if (m_delegate)
            m_delegate->clickToCellIgnoreToBtn(this, m_ignoreBtn);
    }, this);
}

void TOAddFriendTableViewCell::setNewsFriend(const TONewFriendModel& model)
{
    m_newsFriend = model;
    m_hearImage->setImage(Images::named(model.imageName));
    m_nameLable->setText(model.title);
    m_contentLable->setText(model.content);
    const auto show = [this](bool agree, bool ignore, bool agreed, bool again) {
        m_agreenBtn->setVisible(agree);
        m_ignoreBtn->setVisible(ignore);
        m_hasAgreenLable->setVisible(agreed);
        m_assginApply->setVisible(again);
    };
    switch (model.type) {
    case TONewFriendModel::Agreed:
        show(false, false, true, false);
        break;
    case TONewFriendModel::Waiting:
        show(true, true, false, false);
        break;
    case TONewFriendModel::MayApplyAgain:
        show(false, false, false, true);
        break;
    default:
        break;
    }
}

void TOAddFriendTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    Geometry::setFrame(m_hearImage, QRectF(10, (bounds.height() - 48) / 2, 48, 48));
    Geometry::setFrame(m_nameLable, QRectF(70, 12, bounds.width() - 210, 22));
    Geometry::setFrame(m_contentLable, QRectF(70, 36, bounds.width() - 210, 18));
    Geometry::setFrame(m_ignoreBtn, QRectF(bounds.width() - 130, (bounds.height() - 30) / 2, 55, 30));
    Geometry::setFrame(m_agreenBtn, QRectF(bounds.width() - 68, (bounds.height() - 30) / 2, 58, 30));
    Geometry::setFrame(m_assginApply, QRectF(bounds.width() - 88, (bounds.height() - 30) / 2, 78, 30));
    Geometry::setFrame(m_hasAgreenLable, QRectF(bounds.width() - 68, 0, 58, bounds.height()));
}
