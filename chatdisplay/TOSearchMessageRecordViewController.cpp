#include "chatdisplay/TOSearchMessageRecordViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"

TOSearchMessageRecordViewController::TOSearchMessageRecordViewController(QObject* parent) : BaseTableViewController(parent) {}

void TOSearchMessageRecordViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    customNavigationBar();
}

void TOSearchMessageRecordViewController::customNavigationBar()
{
    setTitle(AppLocalizedString(QStringLiteral("搜索")));
    const double W = Screen::kWidth;
    auto* container = new QWidget;
    Geometry::setFrame(container, QRectF(0, 0, W, 44));
    m_searchContactsView = new TOSearchContactsView(QRectF(0, 4.5, W, 35), container);
    m_searchContactsView->searchBar()->setDelegate(this);
    navigationItem()->setTitleView(container);
}

void TOSearchMessageRecordViewController::scrollViewDidScroll(ScrollView*)
{
    if (m_searchContactsView && m_searchContactsView->searchBar())
        m_searchContactsView->searchBar()->resignFirstResponder();
}
