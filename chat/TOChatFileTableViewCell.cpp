#include "chat/TOChatFileTableViewCell.h"

#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"

TOChatFileTableViewCell::TOChatFileTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_leftLable = new Label(contentView());
    m_leftLable->setObjectName(QStringLiteral("leftLable"));
    m_leftLable->setFont(Fonts::systemFont(16));
    m_leftLable->setTextColor(Qt::black);
    m_departmentLable = new Label(contentView());
    m_departmentLable->setObjectName(QStringLiteral("departmentLable"));
    m_departmentLable->setFont(Fonts::systemFont(14));
    m_departmentLable->setTextColor(QColor(0, 0, 0, 153));
    m_switchBtn = new Switch(contentView());
    m_switchBtn->setObjectName(QStringLiteral("switchBtn"));
    m_switchBtn->addTarget(ControlEventFlag::ValueChanged, [this](Control*) { clickToSwitch(m_switchBtn); }, this);
}

void TOChatFileTableViewCell::clickToSwitch(Switch* sender)
{
    if (m_delegate)
        m_delegate->chatFileTableViewCellDidClickOnSwitch(*this, sender);
}

void TOChatFileTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    const QSizeF switchSize = m_switchBtn->sizeHint();
    Geometry::setFrame(m_switchBtn, QRectF(bounds.width() - switchSize.width() - 15,
                                           (bounds.height() - switchSize.height()) / 2, switchSize.width(),
                                           switchSize.height()));
    Geometry::setFrame(m_leftLable, QRectF(15, 0, bounds.width() / 2, bounds.height()));
    Geometry::setFrame(m_departmentLable, QRectF(bounds.width() / 2, 0, bounds.width() / 2 - switchSize.width() - 25,
                                                 bounds.height()));
}
