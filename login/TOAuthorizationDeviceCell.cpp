/*
 * Shows a name and a type side by side in a table row. The constructor creates both labels once,
 * setDataDict writes their text and layoutSubviews divides the width between them, so a row can be
 * refilled without touching its geometry.
 */
#include "login/TOAuthorizationDeviceCell.h"

#include "platform/foundation/Values.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

TOAuthorizationDeviceCell::TOAuthorizationDeviceCell(QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, QString::fromLatin1(kIdentifier), parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_nameLabel = new Label(contentView());
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setFont(Fonts::systemFont(16));
    m_typeLabel = new Label(contentView());
    m_typeLabel->setObjectName(QStringLiteral("typeLabel"));
    m_typeLabel->setFont(Fonts::systemFont(14));
    m_typeLabel->setTextColor(QColor(0, 0, 0, 153));
    m_typeLabel->setTextAlignment(TextAlignment::Right);
}

void TOAuthorizationDeviceCell::setDataDict(const QVariantMap& dataDict)
{
    m_dataDict = dataDict;
    if (dataDict.isEmpty())
        return;
    m_nameLabel->setText(Values::string(dataDict.value(QStringLiteral("name"))));
    m_typeLabel->setText(Values::string(dataDict.value(QStringLiteral("type"))));
}

void TOAuthorizationDeviceCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    // The split lies at 60% of the width: at 300 the name spans 15 to 180 and the type 180 to 285,
    // which keeps 15 free at both ends.
    Geometry::setFrame(m_nameLabel, QRectF(15, 0, bounds.width() * 0.6 - 15, bounds.height()));
    Geometry::setFrame(m_typeLabel, QRectF(bounds.width() * 0.6, 0, bounds.width() * 0.4 - 15, bounds.height()));
}
