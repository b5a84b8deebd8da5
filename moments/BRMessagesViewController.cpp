#include "moments/BRMessagesViewController.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "moments/BRFieldManager.h"
#include "moments/BRMessageCell.h"
#include "moments/BRPhotoDetailViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Fonts.h"

#include <QPointer>

BRMessagesViewController::BRMessagesViewController(QObject* parent)
    : BaseTableViewController(parent)
{
}

void BRMessagesViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    auto* backButton = new Button(ButtonType::Custom);
    backButton->setObjectName(QStringLiteral("noticeBack"));
    backButton->setImage(Images::named(QStringLiteral("return")));
    backButton->sizeToFit();
    backButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { back(); }, this);
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(backButton, this));

    const QString key = m_isHistory ? QStringLiteral("history_messages") : QStringLiteral("about_me_messages");
    if (m_isHistory) {
        setTitle(QStringLiteral("历史消息"));
    } else {
        setTitle(QStringLiteral("消息"));
        auto* historyButton = new Button(ButtonType::Custom);
        historyButton->setObjectName(QStringLiteral("noticeHistoryButton"));
        historyButton->setTitle(QStringLiteral("历史"));
        historyButton->setTitleColor(QColor(0, 175, 240));
        historyButton->titleLabel()->setFont(Fonts::systemFont(14));
        Geometry::setFrame(historyButton, QRectF(0, 0, 35, 35));
        historyButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { history(); }, this);
        navigationItem()->setRightBarButtonItem(new BarButtonItem(historyButton, this));
    }
    m_tMessages = UserDefaults::standard().arrayForKey(key);
    m_messages.clear();
    for (const QVariant& record : std::as_const(m_tMessages)) {
        // A record that is no dictionary shows as a row of empty texts.
        BRMessageFrameModel frame;
        frame.setMessage(BRMessageModel::initWithDictionary(record.toMap()));
        m_messages.append(frame);
    }
    if (!m_isHistory && m_cleanMessages)
        m_messages.clear();
    tableView()->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    Geometry::setBackgroundColor(tableView(), QColor(244, 244, 244));
    tableView()->reloadData();
}

void BRMessagesViewController::back()
{
    const bool history = m_isHistory;
    popViewController();
    if (!history) {
        UserDefaults::standard().removeObjectForKey(QStringLiteral("about_me_messages"));
        UserDefaults::standard().synchronize();
    }
}

void BRMessagesViewController::history()
{
    auto* list = new BRMessagesViewController;
    list->setIsHistory(true);
    pushViewController(list);
}

void BRMessagesViewController::getOneFieldWithFeedId(const QString& feedId)
{
    QPointer<BRMessagesViewController> self(this);
    BRFieldManager::sharedManager().getFieldDetailWithFeedId(
        feedId, BRFieldManager::Answered([self, feedId](int result, const QVariant& data, bool failed) {
            if (!self)
                return;
            if (result == 1 && data.toMap().contains(QStringLiteral("feedId"))) {
                auto* detail = new BRPhotoDetailViewController;
                detail->setFeedId(feedId);
                detail->setFrom(QStringLiteral("list"));
                self->pushViewController(detail);
                return;
            }
            // Only the server's answer says the post is gone (whatever its code); a request that
            // failed says so itself.
            TOShowLoding::sharedInstance().showText(failed ? AppLocalizedString(QStringLiteral("网络异常"))
                                                           : QStringLiteral("此贴已经被删除"));
        }));
}

int BRMessagesViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_messages.size());
}

double BRMessagesViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    return indexPath.row < m_messages.size() ? m_messages.at(indexPath.row).cellHeight : 0;
}

TableViewCell* BRMessagesViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    BRMessageCell* cell = BRMessageCell::cellWithTableView(tableView);
    if (indexPath.row < m_messages.size())
        cell->setMessageFrame(m_messages.at(indexPath.row));
    return cell;
}

void BRMessagesViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    if (indexPath.row < m_messages.size())
        getOneFieldWithFeedId(m_messages.at(indexPath.row).message().feedId);
}
