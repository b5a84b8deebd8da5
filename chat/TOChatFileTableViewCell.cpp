#include "chat/TOChatFileTableViewCell.h"

#include "platform/ui/controls/Switch.h"
#include "platform/ui/kernel/Control.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TOChatFileTableViewCell::TOChatFileTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(this, Qt::white);
    m_leftLable = new Label(contentView());
    m_leftLable->setObjectName(QStringLiteral("switchRowTitle"));
    m_leftLable->setFont(Fonts::systemFont(16));
    m_leftLable->setTextColor(Qt::black);
    m_departmentLable = new Label(contentView());
    m_departmentLable->setObjectName(QStringLiteral("switchRowText"));
    m_departmentLable->setFont(Fonts::systemFont(14));
    m_departmentLable->setTextColor(QColor::fromRgbF(0, 0, 0, 0.6));
    m_departmentLable->setTextAlignment(TextAlignment::Right);
    m_switchBtn = new Switch(contentView());
    m_switchBtn->setObjectName(QStringLiteral("switchRowSwitch"));
    m_switchBtn->addTarget(ControlEventFlag::ValueChanged, [this](Control*) {
        if (m_delegate)
            m_delegate->chatFileTableViewCellDidClickOnSwitch(*this, m_switchBtn);
    }, this);
}

void TOChatFileTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(this);
    Geometry::setFrame(m_leftLable, QRectF(10, 0, bounds.width() - 140, bounds.height()));
    Geometry::setFrame(m_departmentLable, QRectF(bounds.width() - 130, 0, 115, bounds.height()));
    Geometry::setFrame(m_switchBtn, QRectF(bounds.width() - 66, (bounds.height() - 31) / 2, 51, 31));
}
