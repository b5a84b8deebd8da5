/*
 * Puts a search view into the navigation bar of a list screen and drops the keyboard when the list
 * scrolls. The view sits in a container that passes on its width whenever the bar resizes it.
 */
#include "chatdisplay/TOSearchMessageRecordViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"

namespace {

// The title view: the navigation bar fits it between its buttons, and the search view
// follows its width.
class SearchTitleView final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Only the width follows the container; x, y and height stay as set, so the 4.5 point
        // offset survives a resize.
        for (auto* search : findChildren<TOSearchContactsView*>(Qt::FindDirectChildrenOnly)) {
            QRectF frame = Geometry::frame(search);
            frame.setWidth(Geometry::bounds(this).width());
            Geometry::setFrame(search, frame);
        }
    }
};

}  // namespace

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
    auto* container = new SearchTitleView;
    Geometry::setFrame(container, QRectF(0, 0, W, 44));
    m_searchContactsView = new TOSearchContactsView(QRectF(0, 4.5, W, 35), container);
    // The controller must be the delegate for its searchBarTextDidChange override to be reached.
    m_searchContactsView->searchBar()->setDelegate(this);
    navigationItem()->setTitleView(container);
}

void TOSearchMessageRecordViewController::scrollViewDidScroll(ScrollView*)
{
    // Scrolling can begin before the navigation bar is built, hence both checks.
    if (m_searchContactsView && m_searchContactsView->searchBar())
        m_searchContactsView->searchBar()->resignFirstResponder();
}
