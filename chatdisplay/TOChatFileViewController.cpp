#include "chatdisplay/TOChatFileViewController.h"

#include "app/AppLocalizedString.h"
#include "chatdisplay/TOChatFileCell.h"
#include "chatdisplay/TOChatFileHeadView.h"
#include "platform/ui/kernel/Geometry.h"

#include <limits>

TOChatFileViewController::TOChatFileViewController(QObject* parent) : BaseViewController(parent) {}

void TOChatFileViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_tableView = new TableView(QRectF(QPointF(), Geometry::frame(view()).size()), TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("chatFileTable"));
    customNavigationBar();
    addDataToDataSourceArray();
    dealWithTableView();
}

void TOChatFileViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    if (m_tableView)
        Geometry::setFrame(m_tableView, QRectF(QPointF(), Geometry::frame(view()).size()));
}

void TOChatFileViewController::customNavigationBar()
{
    setTitle(AppLocalizedString(QStringLiteral("聊天文件")));
}

void TOChatFileViewController::setDataSourceArray(const QList<TOChatFileGroupModel>& sections)
{
    m_source = sections;
    addDataToDataSourceArray();
    if (m_tableView)
        m_tableView->reloadData();
}

void TOChatFileViewController::addDataToDataSourceArray()
{
    m_dataSourceArray.clear();
    m_dataSourceArray = m_source;
}

void TOChatFileViewController::dealWithTableView()
{
    Geometry::setBackgroundColor(m_tableView, QColor(235, 235, 235));
    m_tableView->setDelegate(this);
    m_tableView->setDataSource(this);
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setRowHeight(68);
    m_tableView->setSeparatorColor(QColor(204, 204, 204));
    auto* footer = new QWidget;
    Geometry::setBackgroundColor(footer, Qt::white);
    m_tableView->setTableFooterView(footer);
}

int TOChatFileViewController::numberOfSectionsInTableView(TableView*)
{
    return int(m_dataSourceArray.size());
}

int TOChatFileViewController::tableViewNumberOfRowsInSection(TableView*, int section)
{
    return int(m_dataSourceArray.value(section).chatFileArray.size());
}

TableViewCell* TOChatFileViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<TOChatFileCell*>(tableView->dequeueReusableCell(QStringLiteral("chatFileCell")));
    if (!cell)
        cell = new TOChatFileCell;
    cell->setChatFile(m_dataSourceArray.value(indexPath.section).chatFileArray.value(indexPath.row));
    return cell;
}

double TOChatFileViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return 32;
}

double TOChatFileViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return std::numeric_limits<double>::min();
}

QWidget* TOChatFileViewController::tableViewViewForHeaderInSection(TableView* tableView, int section)
{
    auto* header = TOChatFileHeadView::headViewWithTableView(tableView);
    header->setChatFileGroup(m_dataSourceArray.value(section));
    return header;
}

void TOChatFileViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView*, TableViewCell* cell, const IndexPath&)
{
    if (!cell)
        return;
    cell->setSeparatorInset(QMarginsF(10, 0, 0, 0));
    cell->setLayoutMargins(QMarginsF(10, 0, 0, 0));
}
