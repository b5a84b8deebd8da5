#include "contacts/TOContactsViewController.h"

#include "app/AppLocalizedString.h"
#include "contacts/AddContactVc.h"
#include "contacts/TOAddPeopleViewController.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TOContactsSearchContactViewController.h"
#include "contacts/TODetailViewController.h"
#include "contacts/TOGroupMembersTableViewCell.h"
#include "contacts/TONewFriendViewController.h"
#include "discover/BRScanningViewController.h"
#include "groups/TOCompanyGroupChatViewController.h"
#include "groups/TOCreatGroupViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controllers/DrawerController.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/gestures/TapGesture.h"

namespace {
const QString kCellIdentifier = QStringLiteral("groupMembersTableViewCell");
constexpr double kRowHeight = 60;
constexpr double kHeaderHeight = 20;
constexpr double kNoHeight = 0.01;
constexpr int kTagScan = 1234;
constexpr int kTagCreateGroup = 1235;
constexpr int kTagAddFriend = 1236;
constexpr int kMenuAnimationMs = 250;
}  // namespace

TOContactsViewController::TOContactsViewController(QObject* parent) : BaseTableViewController(parent)
{
    setRowInset(10);
}

TOContactsViewController::~TOContactsViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void TOContactsViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("好友")));
    tableView()->setObjectName(QStringLiteral("contactsTable"));
    tableView()->registerCellFactory(kCellIdentifier, [] { return new TOGroupMembersTableViewCell(kCellIdentifier); });
    createAddView();
    loadContactDataFromSQDB();
    tableView()->setSectionIndexBackgroundColor(Qt::transparent);
    tableView()->setSectionIndexColor(Color::rgb(0, 175, 240));
    Geometry::setBackgroundColor(tableView(), Color::rgb(240, 240, 240));
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"),
                                                    [this](const Notification&) { loadContactDataFromSQDB(); });
    setTitleText(QStringLiteral("联系人"));

    auto* add = new Button;
    add->setObjectName(QStringLiteral("contactsAddButton"));
    Geometry::setFrame(add, QRectF(0, 0, 40, 40));
    add->setImage(Images::named(QStringLiteral("Add")));
    add->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { drowDownItemClick(); }, this);
    m_rightBarItemBtn = add;
    navigationItem()->setRightBarButtonItem(new BarButtonItem(add));

    if (m_pushType != 0) {
        navigationItem()->setLeftBarButtonItem(new BarButtonItem(Images::named(QStringLiteral("menu_Icon")),
                                                                 BarButtonItem::Style::Plain,
                                                                 [this](BarButtonItem&) { returnButtonOnClick(); }));
        static const QStringList tabLanguages{QStringLiteral("zh-Hans"), QStringLiteral("ko"),
                                              QStringLiteral("zh-Hant-HK"), QStringLiteral("zh-Hant"),
                                              QStringLiteral("ja")};
        const QString language =
            Values::string(UserDefaults::standard().objectForKey(QStringLiteral("appLanguage")));
        if (tabLanguages.contains(language))
            navigationItem()->setLeftBarButtonItem(nullptr);
    }
    tabBarItem()->setTitle(AppLocalizedString(QStringLiteral("联系人")));
}

void TOContactsViewController::setTitleText(const QString& word)
{
    m_titleText = QStringLiteral("%1(%2)").arg(AppLocalizedString(word)).arg(m_allDataArray.size());
    changeTitleWithTitle(m_titleText);
}

void TOContactsViewController::loadContactDataFromSQDB()
{
    auto& store = TOSQDBContactsDataModel::sharedInstance();
    m_allDataArray = store.queryAllDataFromDataBase();
    // One read: the sections are the same friends grouped ("#" sorts before "A").
    m_contactsDic = TOSQDBContactsDataModel::sortingWithArray(m_allDataArray);
    m_indexPathArray = m_contactsDic.keys();
    setTitleText(QStringLiteral("好友"));
    if (tableView())
        tableView()->reloadData();
}

std::shared_ptr<TOContactsModel> TOContactsViewController::friendAt(const IndexPath& indexPath) const
{
    if (indexPath.section < 1 || indexPath.section > m_indexPathArray.size())
        return nullptr;
    const auto it = m_contactsDic.constFind(m_indexPathArray.at(indexPath.section - 1));
    if (it == m_contactsDic.constEnd() || indexPath.row < 0 || indexPath.row >= it->size())
        return nullptr;
    return it->at(indexPath.row);
}

// ---- Drop-down menu ----

void TOContactsViewController::createAddView()
{
    const QRectF screen = Geometry::bounds(view());
    auto* bg = new QWidget(view());
    bg->setObjectName(QStringLiteral("contactsMenuBackdrop"));
    Geometry::setFrame(bg, QRectF(0, 0, screen.width(), screen.height() - 49));
    bg->hide();
    new TapGesture(bg, [this](GestureRecognizer&) { bgViewOnTap(); });
    m_bgView = bg;

    auto* panel = new ImageView(Images::named(QStringLiteral("drop_down_view")), bg);
    panel->setObjectName(QStringLiteral("contactsMenuPanel"));
    Geometry::setFrame(panel, QRectF(screen.width() - 120, 3, 115, 130.5));
    panel->setUserInteractionEnabled(true);
    const QStringList images{QStringLiteral("Rectangle 7"), QStringLiteral("Group Message"),
                             QStringLiteral("Combined Shape")};
    const QStringList titles{QStringLiteral("扫一扫"), QStringLiteral("创建群组"), QStringLiteral("添加好友")};
    for (int i = 0; i < 3; ++i) {
        auto* button = new Button(panel);
        button->setObjectName(QStringLiteral("contactsMenuItem%1").arg(i));
        Geometry::setFrame(button, QRectF(0, 6 + 41.5 * i, 115, 41));
        // The contacts' own white pictures: the conversation list's menu has grey ones of the same names.
        button->setImage(Images::named(QStringLiteral("images/contacts/") + images.at(i)));
        button->setTitle(AppLocalizedString(titles.at(i)));
        button->setTitleColor(Qt::white);
        button->titleLabel()->setFont(Fonts::systemFont(15));
        button->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
        button->setContentEdgeInsets(QMarginsF(10, 0, 0, 0));
        button->setTitleEdgeInsets(QMarginsF(10, 0, 0, 0));
        button->setTag(kTagScan + i);
        button->addTarget(ControlEventFlag::TouchUpInside,
                          [this, button](Control*) { buttonOnClick(button); }, this);
        if (i < 2) {
            auto* line = new QWidget(panel);
            Geometry::setFrame(line, QRectF(10, 6 + 41.5 * i + 41, 95, 0.5));
            Geometry::setBackgroundColor(line, QColor(255, 255, 255, int(0.2 * 255)));
        }
    }
}

void TOContactsViewController::drowDownItemClick()
{
    pushViewController(new AddContactVc);
}

void TOContactsViewController::drowDownItemClick(Button* button)
{
    if (!button)
        return;
    button->setSelected(!button->isSelected());
    if (button->isSelected()) {
        button->setImage(Images::named(QStringLiteral("addx")));
        m_bgView->show();
        m_bgView->raise();
    } else {
        button->setImage(Images::named(QStringLiteral("Add")));
        m_bgView->hide();
    }
}

void TOContactsViewController::bgViewOnTap()
{
    QPointer<QWidget> bg = m_bgView;
    Animation::animate(kMenuAnimationMs, [bg] {
        if (bg)
            bg->hide();
    });
}

void TOContactsViewController::buttonOnClick(Button* button)
{
    bgViewOnTap();
    ViewController* next = nullptr;
    switch (button ? button->tag() : 0) {
    case kTagScan:
        next = new BRScanningViewController;
        break;
    case kTagCreateGroup: {
        auto* picker = new TOCreatGroupViewController;
        picker->setTitle(AppLocalizedString(QStringLiteral("选择联系人")));
        next = picker;
        break;
    }
    case kTagAddFriend:
        next = new TOAddPeopleViewController;
        break;
    default:
        break;
    }
    if (next) {
        next->setHidesBottomBarWhenPushed(true);
        if (NavigationController* navigation = navigationController())
            navigation->pushViewController(next, true);
        else
            delete next;
    }
    if (m_rightBarItemBtn) {
        m_rightBarItemBtn->setImage(Images::named(QStringLiteral("Add")));
        m_rightBarItemBtn->setSelected(false);
        navigationItem()->setRightBarButtonItem(new BarButtonItem(m_rightBarItemBtn.data()));
    }
}

void TOContactsViewController::returnButtonOnClick()
{
    for (ViewController* c = parentViewController(); c; c = c->parentViewController()) {
        if (auto* drawer = dynamic_cast<DrawerController*>(c)) {
            drawer->toggleDrawerSide(DrawerController::Side::Left, true);
            return;
        }
    }
}

void TOContactsViewController::onLiftClick()
{
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(new BRScanningViewController, true);
}

void TOContactsViewController::onAddFriendClick()
{
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(new TOAddPeopleViewController, true);
}

void TOContactsViewController::onSearchFriendClick()
{
    auto* search = new TOContactsSearchContactViewController;
    search->setIndexPathArray(m_indexPathArray);
    search->setContactsDic(m_contactsDic);
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(search, false);
    else
        delete search;
}

// ---- Table ----

int TOContactsViewController::numberOfSectionsInTableView(TableView*)
{
    return int(m_indexPathArray.size()) + 1;
}

int TOContactsViewController::tableViewNumberOfRowsInSection(TableView*, int section)
{
    if (section == 0)
        return 2;
    if (section > m_indexPathArray.size())
        return 0;
    return int(m_contactsDic.value(m_indexPathArray.at(section - 1)).size());
}

TableViewCell* TOContactsViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<TOGroupMembersTableViewCell*>(tableView->dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell = new TOGroupMembersTableViewCell(kCellIdentifier);
    if (indexPath.section == 0) {
        if (indexPath.row == 0)
            cell->setDataDict({{QStringLiteral("icon"), QStringLiteral("new_friend")},
                               {QStringLiteral("name"), AppLocalizedString(QStringLiteral("新的朋友"))}});
        else
            cell->setDataDict({{QStringLiteral("icon"), QStringLiteral("群聊")},
                               {QStringLiteral("name"), AppLocalizedString(QStringLiteral("群组"))}});
    } else {
        cell->setContact(friendAt(indexPath));
    }
    return cell;
}

double TOContactsViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return kRowHeight;
}

double TOContactsViewController::tableViewHeightForHeaderInSection(TableView*, int section)
{
    return section == 0 ? 0 : kHeaderHeight;
}

double TOContactsViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return kNoHeight;
}

QWidget* TOContactsViewController::tableViewViewForHeaderInSection(TableView* tableView, int section)
{
    auto* header = new QWidget;
    Geometry::setFrame(header, QRectF(0, 0, Geometry::bounds(tableView).width(), 22));
    auto* label = new Label(header);
    label->setObjectName(QStringLiteral("sectionKey"));
    Geometry::setFrame(label, QRectF(13, 3, 15, 15));
    label->setTextColor(Color::grey());
    label->setFont(Fonts::systemFont(15));
    if (section > 0 && section <= m_indexPathArray.size())
        label->setText(m_indexPathArray.at(section - 1));
    return header;
}

QWidget* TOContactsViewController::tableViewViewForFooterInSection(TableView*, int)
{
    return nullptr;
}

void TOContactsViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    ViewController* next = nullptr;
    if (indexPath.section == 0) {
        if (indexPath.row == 0)
            next = new TONewFriendViewController;
        else
            next = new TOCompanyGroupChatViewController;
    } else if (const auto person = friendAt(indexPath)) {
        auto* page = new TODetailViewController;
        page->setUserId(Values::integerValue(person->contactId));
        page->setName(person->nickName);
        page->setPreFriend(person);
        next = page;
    }
    if (!next)
        return;
    next->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(next, false);
}

QStringList TOContactsViewController::sectionIndexTitlesForTableView(TableView*)
{
    return m_indexPathArray;
}

int TOContactsViewController::tableViewSectionForSectionIndexTitle(TableView*, const QString&, int index)
{
    // The fixed section comes first.
    return index + 1;
}
