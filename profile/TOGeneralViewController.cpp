#include "profile/TOGeneralViewController.h"

#include "app/AppLocalizedString.h"
#include "app/TOLanguageViewController.h"
#include "app/TOShowMessage.h"
#include "groups/TOGroupTableViewCell.h"

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/images/ImageCache.h"
#include "platform/ui/text/Label.h"

TOGeneralViewController::TOGeneralViewController(QObject* parent) : BaseTableViewController(parent)
{
    setObjectName(QStringLiteral("generalScreen"));
}

void TOGeneralViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("通用")));
}

int TOGeneralViewController::numberOfSectionsInTableView(TableView*)
{
    return 2;
}

int TOGeneralViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return 1;
}

double TOGeneralViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 44;
}

double TOGeneralViewController::tableViewHeightForHeaderInSection(TableView*, int section)
{
    return section == 0 ? 10 : 1;
}

TableViewCell* TOGeneralViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    auto* cell = qobject_cast<TOGroupTableViewCell*>(tableView->dequeueReusableCell(QStringLiteral("groupTableViewCell")));
    if (!cell)
        cell = new TOGroupTableViewCell(QStringLiteral("groupTableViewCell"));
    cell->nameLable()->setText(AppLocalizedString(indexPath.section == 0 ? QStringLiteral("清除缓存")
                                                                         : QStringLiteral("多语言")));
    cell->groupName()->setHidden(true);
    return cell;
}

void TOGeneralViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView*, TableViewCell* cell, const IndexPath&)
{
    cell->setSeparatorInset(QMarginsF());
    cell->setLayoutMargins(QMarginsF());
}

void TOGeneralViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        ImageCache::sharedInstance().clearDisk();
        TOShowMessage::showOnKeyWindowWithMessage(AppLocalizedString(QStringLiteral("缓存清除完毕")), 0.4);
        return;
    }
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(new TOLanguageViewController, true);
}
