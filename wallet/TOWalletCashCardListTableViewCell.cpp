/*
 * Draws one bank card as a coloured face with an icon, a bank name and a masked number. The
 * constructor creates the parts and gives them object names, by which layoutSubviews() and the two
 * label accessors find them again. Those names are the link between the methods, so a renamed part
 * must be renamed in each place. setCard() then replaces the placeholder texts.
 */
#include "wallet/TOWalletCashCardListTableViewCell.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "wallet/ChangeArt.h"

TOWalletCashCardListTableViewCell::TOWalletCashCardListTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    // The cell and its content view are transparent so that the list's background shows in the
    // margin around the face.
    Geometry::setBackgroundColor(this, Qt::transparent);
    Geometry::setBackgroundColor(contentView(), Qt::transparent);
    m_face = new QWidget(contentView());
    Geometry::setBackgroundColor(m_face, QColor(213, 80, 71));
    Geometry::setCornerRadius(m_face, 6);
    auto* icon = new ImageView(ChangeArt::image(QStringLiteral("bank_card")), m_face);
    icon->setObjectName(QStringLiteral("cardIcon"));
    auto* name = new Label(m_face);
    name->setObjectName(QStringLiteral("cardName"));
    name->setText(AppLocalizedString(QStringLiteral("储蓄卡")));
    name->setTextColor(Qt::white);
    name->setFont(Fonts::systemFont(15));
    auto* number = new Label(m_face);
    number->setObjectName(QStringLiteral("cardNumber"));
    // This placeholder stays visible on a new cell until setCard() is called.
    number->setText(QStringLiteral("**** **** **** ****"));
    number->setTextColor(Qt::white);
    number->setFont(Fonts::systemFont(17));
}

void TOWalletCashCardListTableViewCell::layoutSubviews()
{
    // The base class lays out first, so the content view's size is read after that.
    TableViewCell::layoutSubviews();
    const QSizeF size = Geometry::bounds(contentView()).size();
    // The margins are 10 at the sides and 5 above and below: a content view of 375 by 80 gives a
    // face of 355 by 70.
    Geometry::setFrame(m_face, QRectF(10, 5, size.width() - 20, size.height() - 10));
    if (auto* icon = m_face->findChild<QWidget*>(QStringLiteral("cardIcon")))
        Geometry::setFrame(icon, QRectF(12, 10, 30, 30));
    if (auto* name = m_face->findChild<QWidget*>(QStringLiteral("cardName")))
        Geometry::setFrame(name, QRectF(52, 12, 200, 24));
    if (auto* number = m_face->findChild<QWidget*>(QStringLiteral("cardNumber")))
        Geometry::setFrame(number, QRectF(52, 38, 260, 24));
}

void TOWalletCashCardListTableViewCell::setCard(const TOCashCardModel& card)
{
    if (Label* name = nameLabel())
        name->setText(AppLocalizedString(card.cashCardName));
    // Puts the last four characters after the stars, so a number ending in 4567 reads "**** ****
    // **** 4567". A number shorter than four characters is shown whole.
    if (Label* number = numberLabel())
        number->setText(QStringLiteral("**** **** **** %1").arg(card.cashCardNumber.right(4)));
}

// The search gives null if no Label of that name exists, which is why setCard() tests the result.
Label* TOWalletCashCardListTableViewCell::nameLabel() const
{
    return m_face->findChild<Label*>(QStringLiteral("cardName"));
}

Label* TOWalletCashCardListTableViewCell::numberLabel() const
{
    return m_face->findChild<Label*>(QStringLiteral("cardNumber"));
}
