#include "groups/TOAddPeopleTableViewCell.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TOAddPeopleTableViewCell::TOAddPeopleTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_nameLable = new Label(contentView());
    m_nameLable->setObjectName(QStringLiteral("nameLable"));
    m_nameLable->setFont(Fonts::systemFont(16));
    m_nameLable->setTextColor(Qt::black);
    m_codeBtn = new Button;
    m_codeBtn->setParent(contentView());
    m_codeBtn->setObjectName(QStringLiteral("codeBtn"));
    m_codeBtn->setImage(Images::named(QStringLiteral("group_code")));
    // The whole row answers a tap; the picture only shows.
    Geometry::setUserInteractionEnabled(m_codeBtn, false);
    m_arrowImage = new ImageView(contentView());
    m_arrowImage->setObjectName(QStringLiteral("arrowImage"));
    m_arrowImage->setImage(Images::named(QStringLiteral("arrow_right")));
    m_arrowImage->setContentMode(ContentMode::Center);
}

QRectF TOAddPeopleTableViewCell::frameForSlot(const QRectF& slot) const
{
    return slot.translated(0, 10);
}

void TOAddPeopleTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    Geometry::setFrame(m_arrowImage, QRectF(bounds.width() - 18, (bounds.height() - 14) / 2, 8, 14));
    Geometry::setFrame(m_codeBtn, QRectF(bounds.width() - 18 - 10 - 20, (bounds.height() - 20) / 2, 20, 20));
    Geometry::setFrame(m_nameLable, QRectF(10, 0, qMax(0.0, bounds.width() - 70), bounds.height()));
}
