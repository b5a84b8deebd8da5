#include "profile/ToPersonnalInfoNormalCell.h"

#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/TextField.h"

ToPersonnalInfoNormalCell::ToPersonnalInfoNormalCell(TableViewCellStyle style, const QString& reuseIdentifier,
                                                     QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    Geometry::setBackgroundColor(this, Qt::white);
    m_textF = new TextField(contentView());
    m_textF->setObjectName(QStringLiteral("infoTextField"));
    m_textF->setBorderStyle(TextField::BorderStyle::None);
    m_textF->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_textF->setTextColor(QColor(157, 157, 157));
    m_textF->setFont(Fonts::systemFont(15));
    connect(m_textF, &TextField::editingChanged, this, &ToPersonnalInfoNormalCell::textFEditing);
}

void ToPersonnalInfoNormalCell::textFEditing()
{
    const QString text = m_textF->text();
    if (!text.isEmpty() && backtextBlock)
        backtextBlock(text);
}

void ToPersonnalInfoNormalCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(this);
    Geometry::setFrame(m_textF, QRectF(100, 0, std::max(0.0, bounds.width() - 115), bounds.height()));
}
