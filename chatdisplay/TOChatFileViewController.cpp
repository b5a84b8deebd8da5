#include "chatdisplay/TOChatFileViewController.h"

#include "app/AppLocalizedString.h"
#include "chatdisplay/TOChatFileCell.h"
#include "chatdisplay/TOChatFileHeadView.h"
#include "platform/ui/kernel/Geometry.h"

#include "app/JSON.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/Values.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QDateTime>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace {

QString fileNameOf(const QString& address)
{
    const QString name = QUrl(address).fileName();
    return name.isEmpty() ? address.section(QLatin1Char('/'), -1) : name;
}

QString jsonEntry(const QString& content, const char* key)
{
    return Values::string(JSON::objectFromJSONString(content).toMap().value(QString::fromLatin1(key)));
}

}  // namespace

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

void TOChatFileViewController::setSessionId(const QString& sessionId)
{
    setDataSourceArray(chatFileGroupsWithMessages(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(sessionId)));
}

QList<TOChatFileGroupModel> TOChatFileViewController::chatFileGroupsWithMessages(
    const QList<std::shared_ptr<TOMessageModel>>& messages)
{
    QList<std::shared_ptr<TOMessageModel>> files;
    for (const auto& m : messages) {
        const qint64 type = m ? Values::integerValue(m->messageType) : 0;
        if (type == 3 || type == 16 || type == 30)
            files.append(m);
    }
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return Values::integerValue(a->sendTime) > Values::integerValue(b->sendTime);
    });
    QList<TOChatFileGroupModel> groups;
    for (const auto& m : files) {
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(Values::integerValue(m->sendTime));
        const QString month = AppLocalizedString(QStringLiteral("%1年%2月")).arg(when.date().year()).arg(when.date().month());
        if (groups.isEmpty() || groups.last().timeStr != month)
            groups.append(TOChatFileGroupModel{month, {}});
        TOChatFileModel file;
        file.timeStr = when.toString(QStringLiteral("yyyy-MM-dd"));
        switch (Values::integerValue(m->messageType)) {
        case 3:
            file.iconStr = QStringLiteral("message_xc");
            file.nameStr = fileNameOf(m->content);
            break;
        case 16: {
            file.iconStr = QStringLiteral("chat_voice");
            file.nameStr = fileNameOf(jsonEntry(m->content, "url"));
            const QString seconds = !m->durantion.isEmpty() ? m->durantion : jsonEntry(m->content, "time");
            file.sizeStr = seconds.isEmpty() ? QString() : seconds + QStringLiteral("″");
            break;
        }
        default: {
            file.iconStr = QStringLiteral("message_xsp");
            file.nameStr = fileNameOf(jsonEntry(m->content, "vedioUrl"));
            // The video's length travels in milliseconds.
            const qint64 ms = Values::integerValue(jsonEntry(m->content, "vedioSize"));
            file.sizeStr = ms > 0 ? QString::number(ms / 1000) + QStringLiteral("″") : QString();
            break;
        }
        }
        if (file.nameStr.isEmpty())
            file.nameStr = AppLocalizedString(Values::integerValue(m->messageType) == 16 ? QStringLiteral("语音")
                                              : Values::integerValue(m->messageType) == 3 ? QStringLiteral("图片")
                                                                                           : QStringLiteral("小视频"));
        groups.last().chatFileArray.append(file);
    }
    return groups;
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
    // An empty footer: no separators below the last row, nothing drawn.
    auto* footer = new QWidget;
    Geometry::setFrame(footer, QRectF(0, 0, Geometry::bounds(m_tableView).width(), 0));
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
