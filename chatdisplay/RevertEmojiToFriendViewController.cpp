#include "chatdisplay/RevertEmojiToFriendViewController.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "chat/TOSingleChatViewController.h"
#include "chatdisplay/ForwardSending.h"
#include "chatdisplay/ResertToGroupViewController.h"
#include "chatdisplay/RevertEmjoView.h"
#include "chatdisplay/TOMessageContentButton.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TOGroupMembersTableViewCell.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBContactsDataModel.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace {
const QString kRevertFriendCellId = QStringLiteral("groupMembersTableViewCell");

QString revertFriendName(const TOContactsModel& person)
{
    return person.markName.isEmpty() ? person.nickName : person.markName;
}
}  // namespace

RevertEmojiToFriendViewController::RevertEmojiToFriendViewController(QObject* parent) : BaseTableViewController(parent)
{
    setRowInset(10);
}

TOMessageContentButton* RevertEmojiToFriendViewController::contentButton() const
{
    return m_contentButton;
}

void RevertEmojiToFriendViewController::setContentButton(TOMessageContentButton* button)
{
    m_contentButton = button;
    m_emoji = button ? button->emoji : StickerCenter::Sticker();
}

QStringList RevertEmojiToFriendViewController::sortedSectionKeys(QStringList keys)
{
    QCollator collator(QLocale(QLocale::English));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(keys.begin(), keys.end(), [&](const QString& a, const QString& b) {
        const int order = collator.compare(a.normalized(QString::NormalizationForm_KC), b.normalized(QString::NormalizationForm_KC));
        return order != 0 ? order < 0 : a < b;
    });
    return keys;
}

QImage RevertEmojiToFriendViewController::GetImageWithColor(const QColor& color, double height)
{
    return Images::withColor(color, QSizeF(1, height), Screen::kScale);
}

void RevertEmojiToFriendViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    Geometry::setBackgroundColor(view(), QColor(242, 242, 242));
    tableView()->setObjectName(QStringLiteral("revertFriendTable"));
    tableView()->registerCellFactory(kRevertFriendCellId, [] { return new TOGroupMembersTableViewCell(kRevertFriendCellId); });
    customNavigationBar();
    creatTableViewHeaderView();
    auto& friends = TOSQDBContactsDataModel::sharedInstance();
    m_allDataArray = friends.queryAllDataFromDataBase();
    m_indexPathArray = sortedSectionKeys(TOSQDBContactsDataModel::sortingWithArray(m_allDataArray).keys());
    m_contactsDic = friends.queryDataFromDataBase();
    tableView()->reloadData();
}

void RevertEmojiToFriendViewController::creatTableViewHeaderView()
{
    const double W = Screen::kWidth;
    auto* header = new QWidget;
    Geometry::setFrame(header, QRectF(0, 0, W, 99));

    m_searchBar = new SearchBar(header);
    m_searchBar->setObjectName(QStringLiteral("revertFriendSearchBar"));
    Geometry::setFrame(m_searchBar, QRectF(0, 0, W, 44));
    m_searchBar->setDelegate(this);
    m_searchBar->setShowsCancelButton(false);
    m_searchBar->setBackgroundImage(GetImageWithColor(Qt::transparent, 32));
    Geometry::setBackgroundColor(m_searchBar, Qt::transparent);

    m_chooseGroupLabel = new Label(QStringLiteral("  ") + AppLocalizedString(QStringLiteral("选择群组")), header);
    m_chooseGroupLabel->setObjectName(QStringLiteral("chooseGroupLabel"));
    Geometry::setFrame(m_chooseGroupLabel, QRectF(0, 44, W, 45));
    m_chooseGroupLabel->setTextColor(Color::grey());
    m_chooseGroupLabel->setUserInteractionEnabled(true);
    QPointer<RevertEmojiToFriendViewController> self(this);
    new TapGesture(m_chooseGroupLabel, [self](GestureRecognizer&) {
        if (self)
            self->chooseGroupTap();
    });
    tableView()->setTableHeaderView(header);
}

void RevertEmojiToFriendViewController::chooseGroupTap()
{
    auto* groups = new ResertToGroupViewController;
    groups->setRevertImage(m_revertImage);
    groups->setContentButton(m_contentButton);
    groups->setEmoji(m_emoji);
    groups->setMessage(m_message);
    if (navigationController())
        navigationController()->pushViewController(groups, true);
    else
        delete groups;
}

void RevertEmojiToFriendViewController::searchBarTextDidChange(SearchBar*, const QString& searchText)
{
    if (!searchText.isEmpty()) {
        isSearch = true;
        // The store matches the text literally, as a bound value.
        m_searchResults = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithKey(searchText);
    } else {
        isSearch = false;
        m_searchResults.clear();
    }
    tableView()->reloadData();
}

std::shared_ptr<TOContactsModel> RevertEmojiToFriendViewController::friendAt(const IndexPath& indexPath) const
{
    if (isSearch)
        return m_searchResults.value(indexPath.row);
    if (indexPath.section < 0 || indexPath.section >= m_indexPathArray.size())
        return nullptr;
    return m_contactsDic.value(m_indexPathArray.at(indexPath.section)).value(indexPath.row);
}

int RevertEmojiToFriendViewController::numberOfSectionsInTableView(TableView*)
{
    return isSearch ? 1 : int(m_indexPathArray.size());
}

int RevertEmojiToFriendViewController::tableViewNumberOfRowsInSection(TableView*, int section)
{
    if (isSearch)
        return int(m_searchResults.size());
    if (section < 0 || section >= m_indexPathArray.size())
        return 0;
    return int(m_contactsDic.value(m_indexPathArray.at(section)).size());
}

QString RevertEmojiToFriendViewController::tableViewTitleForHeaderInSection(TableView*, int section)
{
    if (isSearch)
        return QString();
    return m_indexPathArray.value(section);
}

TableViewCell* RevertEmojiToFriendViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                                 const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<TOGroupMembersTableViewCell*>(tableView->dequeueReusableCell(kRevertFriendCellId));
    if (!cell)
        cell = new TOGroupMembersTableViewCell(kRevertFriendCellId);
    cell->setContact(friendAt(indexPath));
    return cell;
}

double RevertEmojiToFriendViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

double RevertEmojiToFriendViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return 1;
}

void RevertEmojiToFriendViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    Window* window = Window::keyWindow();
    const auto person = friendAt(indexPath);
    if (!window || !person)
        return;
    auto* popup = new RevertEmjoView(window->bounds(), window);
    popup->setEjmoImage(m_revertImage);
    Responder::endEditing(view(), true);
    QPointer<RevertEmojiToFriendViewController> self(this);
    popup->sendEjomblock = [self, person] {
        if (self)
            self->confirmFriend(person);
    };
    popup->show();
    popup->raise();
}

void RevertEmojiToFriendViewController::confirmFriend(const std::shared_ptr<TOContactsModel>& person)
{
    if (!person || !m_message)
        return;
    const qint64 type = Values::integerValue(m_message->messageType);
    if (!ForwardSending::canForward(type, m_revertImage, m_emoji)) {
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("发送失败")));
        return;
    }
    m_destId = person->contactId;
    m_chatMessageManager = TOChatMessageManager::initWithConversationKey(m_destId, QStringLiteral("1"));
    auto* chat = new TOSingleChatViewController;
    chat->setHidesBottomBarWhenPushed(true);
    chat->setFromType(1);
    chat->setDestId(m_destId.toLongLong());
    chat->setName(revertFriendName(*person));
    chat->setHeadImage(person->headUrl);
    chat->setPreSession(ForwardSending::sessionRow(QStringLiteral("1"), m_destId, revertFriendName(*person), person->headUrl));
    m_singleChatViewController = chat;
    if (!navigationController()) {
        delete chat;
        return;
    }
    navigationController()->pushViewController(chat, true);
    (void)creatMessageFrameModelWithContent(ForwardSending::contentFor(type, m_revertImage, m_emoji), 0, type);
}

std::shared_ptr<TOMessageModel> RevertEmojiToFriendViewController::creatMessageFrameModelWithContent(const QVariant& content,
                                                                                                     qint64, qint64 messageType)
{
    if (!m_chatMessageManager)
        return nullptr;
    // The opened chat reads its history first, so the forward is added after it.
    if (m_singleChatViewController)
        (void)m_singleChatViewController->view();
    return ForwardSending::send(*m_chatMessageManager, m_singleChatViewController,
                                QStringLiteral("100000") + QString::number(m_destId.toLongLong()), content, messageType);
}
