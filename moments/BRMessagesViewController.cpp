#include "moments/BRMessagesViewController.h"

#include "app/AppLocalizedString.h"
#include "moments/BRFieldImages.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

namespace {

QList<BRMessageModel> noticeRecords(const QString& key)
{
    QList<BRMessageModel> list;
    for (const QVariant& item : UserDefaults::standard().arrayForKey(key))
        if (item.typeId() == QMetaType::QVariantMap)
            list.append(BRMessageModel::initWithDictionary(item.toMap()));
    return list;
}

}  // namespace

BRMessagesViewController::BRMessagesViewController(QObject* parent)
    : BaseTableViewController(parent)
{
}

void BRMessagesViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("消息")));
    if (!m_cleanMessages) {
        // Newest first; once shown they are no longer new.
        const QList<BRMessageModel> records = noticeRecords(QStringLiteral("about_me_messages"));
        for (auto it = records.crbegin(); it != records.crend(); ++it)
            m_messages.append(*it);
        UserDefaults::standard().removeObjectForKey(QStringLiteral("about_me_messages"));
        UserDefaults::standard().setBool(false, QStringLiteral("BRFieldHasNewMessage"));
        UserDefaults::standard().synchronize();
    }
    auto* footer = new Button(ButtonType::System);
    footer->setObjectName(QStringLiteral("noticeHistoryButton"));
    footer->setTitle(AppLocalizedString(QStringLiteral("查看更早的消息")));
    Geometry::setFrame(footer, QRectF(0, 0, Screen::bounds().width(), 44));
    footer->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { showHistory(); }, this);
    tableView()->setTableFooterView(footer);
    tableView()->reloadData();
}

void BRMessagesViewController::showHistory()
{
    m_messages.clear();
    const QList<BRMessageModel> records = noticeRecords(QStringLiteral("history_messages"));
    for (auto it = records.crbegin(); it != records.crend(); ++it)
        m_messages.append(*it);
    tableView()->reloadData();
}

int BRMessagesViewController::numberOfSectionsInTableView(TableView*)
{
    return 1;
}

int BRMessagesViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_messages.size());
}

double BRMessagesViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 64;
}

TableViewCell* BRMessagesViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    const QString identifier = QStringLiteral("BRNoticeRow");
    TableViewCell* cell = tableView->dequeueReusableCell(identifier);
    if (!cell) {
        cell = new TableViewCell(TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        auto* avatar = new ImageView(cell->contentView());
        avatar->setObjectName(QStringLiteral("noticeAvatar"));
        avatar->setContentMode(ContentMode::ScaleAspectFill);
        avatar->setClipsToBounds(true);
        avatar->setCornerRadius(4);
        Geometry::setFrame(avatar, QRectF(10, 10, 44, 44));
        auto* name = new Label(cell->contentView());
        name->setObjectName(QStringLiteral("noticeName"));
        name->setFont(Fonts::systemFont(15));
        name->setTextColor(QColor(0, 175, 240));
        Geometry::setFrame(name, QRectF(64, 10, 200, 20));
        auto* reply = new Label(cell->contentView());
        reply->setObjectName(QStringLiteral("noticeReply"));
        reply->setFont(Fonts::systemFont(14));
        Geometry::setFrame(reply, QRectF(64, 34, 200, 20));
        auto* post = new Label(cell->contentView());
        post->setObjectName(QStringLiteral("noticePost"));
        post->setFont(Fonts::systemFont(12));
        post->setTextColor(Qt::gray);
        post->setNumberOfLines(3);
        Geometry::setFrame(post, QRectF(Screen::bounds().width() - 90, 10, 80, 44));
    }
    const BRMessageModel& m = m_messages.at(indexPath.row);
    BRFieldImages::load(cell->contentView()->findChild<ImageView*>(QStringLiteral("noticeAvatar")), m.headImage);
    cell->contentView()->findChild<Label*>(QStringLiteral("noticeName"))->setText(m.name);
    cell->contentView()->findChild<Label*>(QStringLiteral("noticeReply"))->setText(m.reply);
    cell->contentView()->findChild<Label*>(QStringLiteral("noticePost"))->setText(m.feedText);
    return cell;
}

void BRMessagesViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath&) {}
