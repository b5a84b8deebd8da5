/*
 * Draws an option row with its name on the left and a picture on the right. It sets neither text
 * nor image itself: the table's owner does so through the accessors, and the row takes care of
 * style and placement.
 */
#include "profile/TOSendMessageTableViewCell.h"

#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TOSendMessageTableViewCell::TOSendMessageTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(this, Qt::white);
    m_nameLable = new Label(contentView());
    m_nameLable->setObjectName(QStringLiteral("optionName"));
    m_nameLable->setFont(Fonts::systemFont(17));
    m_nameLable->setTextColor(Qt::black);
    m_selectedImageview = new ImageView(contentView());
    m_selectedImageview->setObjectName(QStringLiteral("optionCheck"));
    m_selectedImageview->setContentMode(ContentMode::ScaleAspectFit);
}

// Does not pass the call on, so the tick picture set from outside is what marks a choice.
void TOSendMessageTableViewCell::setSelected(bool, bool) {}

void TOSendMessageTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(this);
    // Ends 55 before the right edge, clear of the picture: at a width of 320 the name runs from 15
    // to 265 and the picture from 280 to 300.
    Geometry::setFrame(m_nameLable, QRectF(15, 0, bounds.width() - 70, bounds.height()));
    Geometry::setFrame(m_selectedImageview, QRectF(bounds.width() - 40, (bounds.height() - 20) / 2, 20, 20));
}
