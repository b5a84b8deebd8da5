#include "groups/TOGroupAnnouncementEditViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/TextView.h"

TOGroupAnnouncementEditViewController::TOGroupAnnouncementEditViewController(QObject* parent)
    : BaseViewController(parent)
{
}

void TOGroupAnnouncementEditViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("群公告")));
    setEdgesForExtendedLayout(EdgeNone);
    setExtendedLayoutIncludesOpaqueBars(false);
    Geometry::setBackgroundColor(view(), Qt::white);
    auto* finish = new BarButtonItem(AppLocalizedString(QStringLiteral("完成")), BarButtonItem::Style::Plain,
                                     [this](BarButtonItem&) { finishButtonOnClick(); });
    finish->setObjectName(QStringLiteral("announcementFinish"));
    finish->setTintColor(QColor(64, 194, 46));
    finish->setFont(Fonts::systemFont(16));
    navigationItem()->setRightBarButtonItem(finish);
    m_textView = new TextView(view());
    m_textView->setObjectName(QStringLiteral("announcementText"));
    m_textView->setFont(Fonts::systemFont(16));
    m_textView->setText(content);
    Geometry::setFrame(m_textView, QRectF(10, 0, Screen::bounds().width() - 20, 200));
}

void TOGroupAnnouncementEditViewController::finishButtonOnClick()
{
    Responder::endEditing(view());
}

void TOGroupAnnouncementEditViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Leaving the editor hands the edited text to the announcement screen.
    if (isMovingFromParentViewController() && editAnnouncementBlock && m_textView)
        editAnnouncementBlock(m_textView->text());
}
