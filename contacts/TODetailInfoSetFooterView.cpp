#include "contacts/TODetailInfoSetFooterView.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TODetailInfoSetFooterView::TODetailInfoSetFooterView(const QRectF& frame, QWidget* parent) : QWidget(parent)
{
    Geometry::setFrame(this, frame);
    Geometry::setBackgroundColor(this, QColor(235, 235, 235));
    m_deleteButton = new Button(this);
    m_deleteButton->setObjectName(QStringLiteral("deleteFriendButton"));
    Geometry::setFrame(m_deleteButton, QRectF(5, 15, Screen::kWidth - 10, 40));
    m_deleteButton->setEnabled(true);
    Geometry::setBackgroundColor(m_deleteButton, QColor(213, 71, 66));
    m_deleteButton->setTitle(AppLocalizedString(QStringLiteral("删除")));
    m_deleteButton->titleLabel()->setFont(Fonts::systemFont(18));
    m_deleteButton->setTitleColor(Qt::white);
    Geometry::setCornerRadius(m_deleteButton, 5);
    m_deleteButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { clickToDeleteFriend(); }, this);
}

void TODetailInfoSetFooterView::clickToDeleteFriend()
{
    if (m_delegate)
        m_delegate->clickToDeleteFriend();
}
