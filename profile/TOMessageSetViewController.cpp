#include "profile/TOMessageSetViewController.h"

#include "app/AppLocalizedString.h"
#include "groups/TOGroupTableViewCell.h"
#include "profile/TOPhoneNoticeViewController.h"
#include "profile/TOPrivacyViewController.h"

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QFontMetricsF>

#include <algorithm>

namespace {

const QColor kMessageSetGrey(247, 247, 247);
constexpr double kMessageSetWidth = Screen::kWidth;

}  // namespace

TOMessageSetViewController::TOMessageSetViewController(QObject* parent) : BaseTableViewController(parent)
{
    setRowInset(10);
    setObjectName(QStringLiteral("messageSettingsScreen"));
}

QString TOMessageSetViewController::footerText(int section)
{
    switch (section) {
    case 0:
        return QStringLiteral("设置开启或关闭新消息通知");
    case 1:
        return QStringLiteral("当收到Brisel消息时");
    case 3:
        return QStringLiteral("避免重复消息打扰");
    case 4:
        return QStringLiteral("开启后将不再提示任何Brisel消息");
    case 5:
        return QStringLiteral("需要声音或震动");
    default:
        return {};
    }
}

void TOMessageSetViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("消息设置")));
    creatWithTableViewStyle(TableViewStyle::Grouped);
    tableView()->registerCellFactory(QStringLiteral("cell"), [] { return new TOChatFileTableViewCell; });
    tableView()->registerCellFactory(QStringLiteral("groupcell"), [] { return new TOGroupTableViewCell(QStringLiteral("groupcell")); });
    tableView()->reloadData();
}

int TOMessageSetViewController::numberOfSectionsInTableView(TableView*)
{
    return 6;
}

int TOMessageSetViewController::tableViewNumberOfRowsInSection(TableView*, int section)
{
    return section == 5 ? 2 : 1;
}

double TOMessageSetViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 44;
}

double TOMessageSetViewController::tableViewHeightForHeaderInSection(TableView*, int section)
{
    return section == 0 || section == 3 ? 10 : 0.01;
}

double TOMessageSetViewController::tableViewHeightForFooterInSection(TableView*, int section)
{
    const QString text = footerText(section);
    return text.isEmpty() ? 0.01 : TOPrivacyViewController::BackNewHegiht(AppLocalizedString(text)) + 16;
}

QWidget* TOMessageSetViewController::tableViewViewForFooterInSection(TableView*, int section)
{
    return footerText(section).isEmpty() ? nullptr : creatFootViewWithSection(section);
}

QWidget* TOMessageSetViewController::creatFootViewWithSection(int section)
{
    const QString text = AppLocalizedString(footerText(section));
    const double height = TOPrivacyViewController::BackNewHegiht(text);
    auto* footer = new View(QRectF(0, 0, kMessageSetWidth, height + 16));
    Geometry::setBackgroundColor(footer, kMessageSetGrey);
    auto* label = new Label(text, footer);
    label->setObjectName(QStringLiteral("messageSettingsFooter"));
    label->setFont(Fonts::systemFont(14));
    label->setTextColor(QColor::fromRgbF(0, 0, 0, 0.4));
    label->setNumberOfLines(0);
    Geometry::setFrame(label, QRectF(10, 8, kMessageSetWidth - 20, height));
    return footer;
}

TableViewCell* TOMessageSetViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                         const IndexPath& indexPath)
{
    if (indexPath.section == 2) {
        auto* cell = qobject_cast<TOGroupTableViewCell*>(tableView->dequeueReusableCell(QStringLiteral("groupcell")));
        if (!cell)
            cell = new TOGroupTableViewCell(QStringLiteral("groupcell"));
        cell->nameLable()->setText(AppLocalizedString(QStringLiteral("手机通知")));
        cell->setWidthLayout(std::min(kMessageSetWidth - 20,
                                      QFontMetricsF(Fonts::systemFont(17)).horizontalAdvance(cell->nameLable()->text()) + 1));
        cell->groupName()->setHidden(true);
        return cell;
    }
    auto* cell = qobject_cast<TOChatFileTableViewCell*>(tableView->dequeueReusableCell(QStringLiteral("cell")));
    if (!cell)
        cell = new TOChatFileTableViewCell;
    cell->setDelegate(this);
    QString title;
    switch (indexPath.section) {
    case 0:
        title = QStringLiteral("接收新消息通知");
        break;
    case 1:
        title = QStringLiteral("通知显示消息详情");
        break;
    case 3:
        title = QStringLiteral("免打扰");
        break;
    case 4:
        title = QStringLiteral("下班模式");
        break;
    default:
        title = indexPath.row == 0 ? QStringLiteral("声音") : QStringLiteral("震动");
        break;
    }
    cell->leftLable()->setText(AppLocalizedString(title));
    const bool first = indexPath.section == 0;
    cell->departmentLable()->setHidden(!first);
    cell->departmentLable()->setText(first ? AppLocalizedString(QStringLiteral("已开启")) : QString());
    cell->switchBtn()->setHidden(first);
    if (indexPath.section == 1)
        cell->switchBtn()->setOn(false);
    return cell;
}

void TOMessageSetViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    if (indexPath.section == 2 && navigationController())
        navigationController()->pushViewController(new TOPhoneNoticeViewController, true);
}
