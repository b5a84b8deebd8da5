/*
 * Shows one person's page: profile rows, an album strip, a blacklist switch and a footer whose
 * buttons depend on whether the person is a friend. Two sources feed it: m_preFriend, the opener's
 * or the stored record, and m_dic, the dictionary of the last lookup. viewDidLoad settles the
 * friend status, starts the lookup and builds the table; later refreshes come through
 * NOTIFICATION_REFRESH_FRIENDS, which the page both posts and observes. Server replies test
 * whether the page still exists before they touch it, and several update the stores even when it
 * has gone.
 */
#include "contacts/TODetailViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "chat/TOSingleChatViewController.h"
#include "contacts/FriendChat.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TOContactsViewController.h"
#include "contacts/TOOtherTableViewCell.h"
#include "contacts/TOUpdateRemarkViewController.h"
#include "moments/BRDetailAlbumCell.h"
#include "moments/BRFieldManager.h"
#include "moments/BRPhotoListViewController.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/gestures/TapGesture.h"
#include "storage/TOSQDBAddFriendRequestDataModel.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "translation/ZLPhotoPickerBrowserPhoto.h"
#include "translation/ZLPhotoPickerBrowserViewController.h"

#include <QUrl>

namespace {

const QString kDetailInfo = QStringLiteral("DetailInfo");
const QString kOther = QStringLiteral("other");
constexpr double kFooterHeight = 170;
constexpr double kButtonHeight = 47;
constexpr int kMenuLeaveDelayMs = 1000;

// The values are the table's section numbers, so their order is the order on the page. kBlacklist
// has to stay last: a person's own page drops it by reporting five sections instead of six.
enum Section { kHeader = 0, kRemark = 1, kSign = 2, kRegion = 3, kAlbum = 4, kBlacklist = 5 };

void post(const QString& name, const QVariantMap& userInfo = {})
{
    NotificationCenter::defaultCenter().post(name, {}, userInfo);
}

// A value that counts as missing becomes a null string, so callers can compare or join the result
// without a test of their own.
QString dicText(const QVariantMap& dic, const char* key)
{
    const QVariant value = dic.value(QLatin1String(key));
    return Values::isMissing(value) ? QString() : Values::string(value);
}

// A person's dictionary as the opener's record tells it.
QVariantMap dictionaryOf(const TOContactsModel& p)
{
    QVariantMap d;
    // A null field leaves no key behind, while an empty but non-null one is still stored.
    const auto put = [&d](const char* key, const QString& value) {
        if (!value.isNull())
            d.insert(QLatin1String(key), value);
    };
    put("headUrl", p.headUrl);
    put("nickName", p.nickName);
    put("markName", p.markName);
    // The same choice as in displayName: the remark wins, and the nickname stands in when the
    // remark is empty.
    put("name", !p.markName.isEmpty() ? p.markName : p.nickName);
    put("sex", p.sex);
    put("sign", p.sign);
    put("country", p.country);
    put("province", p.province);
    put("city", p.city);
    put("mobile", p.mobile);
    return d;
}

// What a refreshed user dictionary gives the person record; the remark is not taken from it.
void takeProfile(TOContactsModel& p, const QVariantMap& d)
{
    // Each field below is overwritten even when the dictionary lacks its key, which leaves it
    // null. The nickname is read from "name", since that is where a lookup's reply carries it.
    p.headUrl = dicText(d, "headUrl");
    p.nickName = dicText(d, "name");
    p.sex = dicText(d, "sex");
    p.birthday = dicText(d, "birthday");
    p.city = dicText(d, "city");
    p.province = dicText(d, "province");
    p.mail = dicText(d, "mail");
    p.mobile = dicText(d, "mobile");
    p.sign = dicText(d, "sign");
    p.contactId = dicText(d, "id");
    p.status = dicText(d, "status");
    p.country = dicText(d, "country");
}

// Pops to each screen of the type in the stack, in stack order. Popping to one takes the later
// ones off the stack, and a pop to a screen no longer on it is the platform's invalid-argument
// error: only those still on it are popped to.
template <class Screen>
void popToEach(NavigationController* navigation)
{
    // With a stack of list, chat A, page, chat B, the pop to chat A also removes chat B. The
    // contains test reads the stack again and skips it.
    for (ViewController* c : navigation->viewControllers()) {
        if (dynamic_cast<Screen*>(c) && navigation->viewControllers().contains(c))
            navigation->popToViewController(c, true);
    }
}

Button* footerButton(QWidget* parent, const QString& title, double y, const QString& name)
{
    auto* button = new Button(parent);
    button->setObjectName(name);
    // The width comes from the parent, so the parent needs its frame first: 375 points wide gives
    // a 345-point button with 15 points free on either side.
    Geometry::setFrame(button, QRectF(15, y, Geometry::bounds(parent).width() - 30, kButtonHeight));
    button->setTitle(AppLocalizedString(title));
    button->setTitleColor(Qt::white);
    button->titleLabel()->setFont(Fonts::systemFont(18));
    button->setClipsToBounds(true);
    return button;
}

}  // namespace

TODetailViewController::TODetailViewController(QObject* parent) : BaseViewController(parent) {}

TODetailViewController::~TODetailViewController()
{
    // The observer added in viewDidLoad captures a plain this, so it must not outlive the page.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void TODetailViewController::setPreFriend(const std::shared_ptr<TOContactsModel>& person)
{
    // The record is shared, not copied, so requestFriend may write the looked-up profile into the
    // very object the opener holds. Before viewDidLoad there is no table yet and the record is
    // just kept.
    m_preFriend = person;
    if (m_mainTableView)
        m_mainTableView->reloadData();
}

void TODetailViewController::setDelegate(TODetailViewControllerDelegate* delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject*>(delegate);
    // Remembered separately because a null m_delegateObject alone could mean two things: a
    // delegate that was destroyed, or one that never was a QObject.
    m_delegateIsObject = m_delegateObject != nullptr;
}

TODetailViewControllerDelegate* TODetailViewController::liveDelegate() const
{
    // Only a QObject delegate can be noticed as gone. A plain one is returned as it stands, so
    // whoever set it has to clear it in time.
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

QString TODetailViewController::personId() const
{
    // The record's id comes first; a record that is absent or has no id falls back on the id the
    // page was opened with.
    if (m_preFriend && !m_preFriend->contactId.isEmpty())
        return m_preFriend->contactId;
    return userIdText();
}

QString TODetailViewController::displayName() const
{
    if (m_preFriend)
        return !m_preFriend->markName.isEmpty() ? m_preFriend->markName : m_preFriend->nickName;
    // Reached when no record is held, for instance after reloadData found that the person is no
    // stored friend.
    const QString mark = dicText(m_dic, "markName");
    return !mark.isEmpty() ? mark : dicText(m_dic, "nickName");
}

bool TODetailViewController::isSelf() const
{
    // Compares the id the page was opened with. The answer decides both the number of sections and
    // whether the footer gets buttons.
    return userIdText() == StringExtension::acquireUserId();
}

Switch* TODetailViewController::addBlockFriendBtn()
{
    // Made on first need; afterwards the blacklist row moves this same switch into whichever cell
    // it is given.
    if (!m_addBlockFriendBtn) {
        auto* sw = new Switch;
        sw->setObjectName(QStringLiteral("blacklistSwitch"));
        sw->addTarget(ControlEventFlag::ValueChanged, [this, sw](Control*) { addBlackClick(sw); }, this);
        m_addBlockFriendBtn = sw;
    }
    return m_addBlockFriendBtn;
}

// ---- Loading ----

void TODetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    getThumbAlbumWithId(userIdText());
    Geometry::setBackgroundColor(view(), Qt::white);
    const QString id = personId();
    // The codes are read by backview: "3" is the user's own page, "1" a stored friend, "2" anybody
    // else. The own id is tested first, so it wins even if the contacts store holds it too.
    if (id == StringExtension::acquireUserId())
        m_friendStatus = QStringLiteral("3");
    else if (TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(id))
        m_friendStatus = QStringLiteral("1");
    else
        m_friendStatus = QStringLiteral("2");
    requestFriend();
    settingNavgation();
    // Builds the footer as well, through backview, so m_friendStatus has to be settled before this
    // call.
    creatTableview();
    // requestFriend posts this notification itself, so a successful lookup also leads back into
    // reloadData here.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"),
                                                    [this](const Notification&) { reloadData(); });
}

void TODetailViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    if (m_mainTableView)
        Geometry::setFrame(m_mainTableView, Geometry::bounds(view()));
}

void TODetailViewController::getThumbAlbumWithId(const QString& userId)
{
    QPointer<TODetailViewController> self(this);
    BRFieldManager::sharedManager().getThumbAlbumWithDestId(userId, [self](int, const QVariant& data) {
        if (!self)
            return;
        const QVariant album = data.toMap().value(QStringLiteral("album"));
        // The addresses come as one text parted by commas: "a.jpg,b.jpg" gives two entries. A
        // reply without an album gives an empty list, which also clears an earlier one.
        self->m_thumbAlbum = Values::isMissing(album) ? QStringList() : Values::string(album).split(QLatin1Char(','));
        if (self->m_mainTableView)
            self->m_mainTableView->reloadData();
    });
}

void TODetailViewController::requestFriend()
{
    QPointer<TODetailViewController> self(this);
    TOContactsManager::queryUserWithdestId(userIdText(), [self](int result, const QVariant& data) {
        const bool found = result == 1 && Values::isMap(data);
        if (found) {
            // The store and the lists learn of the person even when the page has gone. A stored
            // friend's row takes the refreshed profile; his own settings (remark, mute, voice,
            // blacklist) stay as stored. Nothing is written for somebody who is no friend.
            auto& store = TOSQDBContactsDataModel::sharedInstance();
            const auto rows = store.queryDataFromDataBaseWithContactId(dicText(data.toMap(), "id"));
            if (!rows.isEmpty()) {
                TOContactsModel record = *rows.first();
                takeProfile(record, data.toMap());
                store.updateDataWithContactModel(record);
            }
        }
        if (!self) {
            if (found)
                post(QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"));
            return;
        }
        if (!found) {
            // The page keeps showing the person the opener gave.
            if (self->m_preFriend) {
                self->m_dic = dictionaryOf(*self->m_preFriend);
                self->m_hasDic = true;
            }
            self->reloadLater();
            return;
        }
        self->m_dic = data.toMap();
        self->m_hasDic = true;
        // The page can be opened with an id alone, so there may be no record yet for takeProfile
        // to fill.
        if (!self->m_preFriend)
            self->m_preFriend = std::make_shared<TOContactsModel>();
        takeProfile(*self->m_preFriend, self->m_dic);
        // The refresh below drops the record of somebody who is no stored friend (and the reply's
        // "name" from dic): his chat keeps the name and avatar the lookup gave.
        const TOContactsModel looked = *self->m_preFriend;
        post(QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"));
        // An observer may close the page during the post, so it is tested again here, and once
        // more after the delegate has been told.
        if (!self)
            return;
        if (TODetailViewControllerDelegate* delegate = self->liveDelegate()) {
            // For a stranger the refresh has set m_preFriend to null, so the copy made before the
            // post answers. For a stored friend the fresh record is used, with the remark ahead of
            // the nickname.
            const TOContactsModel& told = self->m_preFriend ? *self->m_preFriend : looked;
            delegate->updataSessionNameWith(!told.markName.isEmpty() ? told.markName : told.nickName, told.headUrl);
        }
        if (self)
            self->reloadLater();
    });
}

void TODetailViewController::reloadLater()
{
    QPointer<TODetailViewController> self(this);
    // The reload is queued on the main thread instead of being done inside the caller's callback,
    // so page and table are tested again when it runs.
    Dispatch::asyncMain([self] {
        if (self && self->m_mainTableView)
            self->m_mainTableView->reloadData();
    });
}

void TODetailViewController::reloadData()
{
    // personId is read while the old record is still in place, because that record may be what
    // supplies the id.
    const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(personId());
    // The store replaces whatever the opener or a lookup gave. Somebody who is not stored ends up
    // without a record, and displayName then reads m_dic.
    m_preFriend = rows.isEmpty() ? nullptr : rows.first();
    // dictionaryOf writes no "id", so a dictionary built from the opener's record skips this step
    // and keeps its name. In one that has an id, the name follows the stored remark.
    if (m_dic.contains(QStringLiteral("id"))) {
        if (m_preFriend && !m_preFriend->markName.isEmpty())
            m_dic.insert(QStringLiteral("name"), m_preFriend->markName);
        else
            m_dic.remove(QStringLiteral("name"));
    }
    if (m_mainTableView)
        m_mainTableView->reloadData();
}

void TODetailViewController::settingNavgation()
{
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false, true);
    setTitle(AppLocalizedString(QStringLiteral("详细资料")));
}

void TODetailViewController::creatTableview()
{
    auto* table = new TableView(Geometry::bounds(view()), TableViewStyle::Grouped, view());
    table->setObjectName(QStringLiteral("detailTable"));
    Geometry::setBackgroundColor(table, Color::rgb(247, 247, 247));
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table->registerCellFactory(kDetailInfo, [] { return new TODetailInfoTableViewCell(kDetailInfo); });
    table->registerCellFactory(kOther, [] { return new TOOtherTableViewCell(kOther); });
    table->setDataSource(this);
    table->setDelegate(this);
    // Has to be set before backview, which returns at once while there is no table.
    m_mainTableView = table;
    backview();
    table->show();
}

// ---- Footer and actions ----

void TODetailViewController::backview()
{
    if (!m_mainTableView)
        return;
    // The footer is built anew on each call rather than changed, so calling this again after a new
    // m_friendStatus swaps the buttons.
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("detailFooter"));
    // Set before any button is added, since footerButton takes its width from it. The lower button
    // ends at 100 + 47 = 147, inside the 170-point height.
    Geometry::setFrame(footer, QRectF(0, 0, Geometry::bounds(view()).width(), kFooterHeight));
    Geometry::setBackgroundColor(footer, Color::rgb(247, 247, 247));
    // On the user's own page the footer stays empty but is still installed, so the space below the
    // rows remains.
    if (!isSelf()) {
        if (m_friendStatus == QLatin1String("1")) {
            m_chatBtn = footerButton(footer, QStringLiteral("发消息"), 40, QStringLiteral("chatButton"));
            m_chatBtn->setBackgroundImage(Images::named(QStringLiteral("btn_login")));
            m_chatBtn->setCornerRadius(23);
            m_chatBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { callPhone(); }, this);
            m_delBtn = footerButton(footer, QStringLiteral("删除好友"), 100, QStringLiteral("deleteButton"));
            Geometry::setBackgroundColor(m_delBtn, Color::rgb(213, 80, 71));
            m_delBtn->setCornerRadius(23.5);
            m_delBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { delFriend(); }, this);
        } else if (m_friendStatus == QLatin1String("2")) {
            // A flag of 99 turns the add button into one that accepts a request. The button
            // captures the choice, so a later change of m_flag shows only after another backview.
            const bool accept = m_flag == 99;
            m_againBtn = footerButton(footer, accept ? QStringLiteral("同意") : QStringLiteral("加为好友"), 40,
                                      QStringLiteral("addButton"));
            m_againBtn->setBackgroundImage(Images::named(QStringLiteral("btn_login")));
            m_againBtn->setCornerRadius(23);
            m_againBtn->addTarget(ControlEventFlag::TouchUpInside, [this, accept](Control*) {
                if (accept)
                    acceptFriend();
                else
                    addFriend();
            }, this);
        }
    }
    m_mainTableView->setTableFooterView(footer);
}

void TODetailViewController::callPhone()
{
    // Id, name and avatar are copied now because the pops below may take this page off the stack;
    // from there on only these locals are used.
    const QString id = personId();
    const QString name = displayName();
    const QString headUrl = m_preFriend ? m_preFriend->headUrl : dicText(m_dic, "headUrl");
    QPointer<NavigationController> navigation = navigationController();
    if (!navigation || id.isEmpty())
        return;
    // With a stack of list, chat, page, this removes the page and leaves list and chat; the new
    // chat screen then goes on top.
    popToEach<TOSingleChatViewController>(navigation);
    if (navigation)
        navigation->pushViewController(FriendChat::screen(id, name, headUrl), true);
}

void TODetailViewController::addFriend()
{
    const QString id = userIdText();
    Retained self(this);
    TOContactsManager::requestFriendWithdestId(id, QStringLiteral("1"), [self, id](int result, const QVariant&) {
        if (!self)
            return;
        // A page already popped (by an earlier answer) pops nothing more.
        NavigationController* navigation = BaseViewController::isOnItsStack(self.get()) ? self->navigationController() : nullptr;
        // Result 2 means the two are friends at once, so the contact is stored straight away.
        // Result 1 means the request waits for the other side and nothing is stored; other results
        // count as failure.
        if (result == 2) {
            TOSQDBContactsDataModel::sharedInstance().uploadWithDataDic({{QStringLiteral("fromId"), id}});
            self->showText(QStringLiteral("已成功添加对方为好友"));
            if (navigation)
                navigation->popViewController(true);
        } else if (result == 1) {
            self->showText(QStringLiteral("申请成功，等待对方同意"));
            if (!navigation)
                return;
            // With flag 15 the page goes back to the contacts screen in the stack rather than one
            // step. If the stack holds none, popToEach pops nothing.
            if (self->m_fromSaoyisaoFlag == 15)
                popToEach<TOContactsViewController>(navigation);
            else
                navigation->popViewController(true);
        } else {
            self->showText(QStringLiteral("添加好友失败"));
        }
    });
}

void TODetailViewController::acceptFriend()
{
    const QString id = userIdText();
    Retained self(this);
    TOContactsManager::acceptFriendWithdestId(
        id, QStringLiteral("1"), StringExtension::acquireUserId(), QStringLiteral(""), QStringLiteral(""),
        [self, id](int result, const QVariant&) {
            // Any result other than 1 leaves the stores, the footer and the status as they were.
            if (!self || result != 1)
                return;
            TOSQDBAddFriendRequestDataModel::sharedInstance().updataAddFriendRequestStatusWithRequestId(
                id, QStringLiteral("1"), QStringLiteral("1"));
            TOSQDBContactsDataModel::sharedInstance().uploadWithUid(id);
            // backview chooses the buttons by this value, so it has to change first. The accept or
            // add button then gives way to the chat and delete buttons.
            self->m_friendStatus = QStringLiteral("1");
            self->backview();
            // The bar item stays in use after this callback has ended, so its handler gets a
            // guarded pointer instead of the captured self.
            QPointer<TODetailViewController> screen(self.get());
            auto* item = new BarButtonItem(Images::named(QStringLiteral("detailSet")), BarButtonItem::Style::Plain,
                                           [screen](BarButtonItem&) {
                                               if (screen)
                                                   screen->clickToDetail();
                                           });
            self->navigationItem()->setRightBarButtonItem(item);
            if (self->m_mainTableView)
                self->m_mainTableView->reloadData();
            post(QStringLiteral("NOTIFICATION_REFRESH_ADDFRIENDLIST"));
        });
}

void TODetailViewController::delFriend()
{
    const QString id = userIdText();
    Retained self(this);
    TOContactsManager::delFriendWithdestId(id, [self, id](int result, const QVariant&) {
        if (!self)
            return;
        if (result != 1) {
            self->showText(QStringLiteral("删除好友失败"));
            return;
        }
        self->popViewController();
        TOSQDBContactsDataModel::deleteFriendWithUid(id);
        TOSQDBAddFriendRequestDataModel::sharedInstance().deleteAddFriendRequestStatusWithRequestId(
            id, StringExtension::acquireUserId(), QStringLiteral("1"));
        // The pop and the store calls come in between, so the page is tested once more before it
        // shows a message.
        if (self)
            self->showText(QStringLiteral("删除好友成功"));
    });
}

void TODetailViewController::clickToDetail()
{
    // The count is 1 while the menu is open and 0 otherwise, which makes the bar button a toggle:
    // a second press closes the menu.
    if (m_centerCount != 0) {
        closeMenu();
        return;
    }
    auto* bkg = new QWidget(view());
    bkg->setObjectName(QStringLiteral("detailMenuBackdrop"));
    Geometry::setFrame(bkg, Geometry::bounds(view()));
    auto* tap = new TapGesture(bkg, [this, bkg](GestureRecognizer& g) { handleTapBehind(g.locationIn(bkg)); });
    // The menu lies inside the backdrop, so this gesture may see presses meant for the menu's
    // buttons. Not cancelling them lets the buttons still receive them.
    tap->setCancelsTouchesInView(false);
    m_bkgView = bkg;
    ++m_centerCount;
    // Fills the backdrop, so m_bkgView has to be set by now.
    setMenuView();
    bkg->show();
    bkg->raise();
}

void TODetailViewController::setMenuView()
{
    if (!m_bkgView)
        return;
    auto* panel = new QWidget(m_bkgView);
    panel->setObjectName(QStringLiteral("detailMenu"));
    // In a 375-point view the panel spans x 260 to 370, 5 points from the edge. Its height is
    // three items of 36 points: a 35-point button and a 1-point gap.
    Geometry::setFrame(panel, QRectF(Geometry::bounds(view()).width() - 115, 5, 110, 108));
    Geometry::setBackgroundColor(panel, Color::rgb(52, 52, 52));
    // The order must match the cases in menuViewSelect, which receives the position in this list:
    // 0 remark, 1 blacklist, 2 delete.
    const QStringList titles{QStringLiteral("设置备注"), QStringLiteral("加入黑名单"), QStringLiteral("删除好友")};
    for (int i = 0; i < 3; ++i) {
        auto* item = new Button(panel);
        item->setObjectName(QStringLiteral("detailMenuItem%1").arg(i));
        Geometry::setFrame(item, QRectF(0, 36 * i, 110, 35));
        item->setTitle(AppLocalizedString(titles.at(i)));
        item->setTitleColor(Qt::white);
        item->titleLabel()->setFont(Fonts::systemFont(13));
        item->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
        item->setContentEdgeInsets(QMarginsF(10, 0, 0, 0));
        item->setTag(i);
        item->addTarget(ControlEventFlag::TouchUpInside, [this, i](Control*) { menuViewSelect(i); }, this);
        auto* line = new QWidget(panel);
        Geometry::setFrame(line, QRectF(8, 36 * i, 94, 2));
        Geometry::setBackgroundColor(line, Color::rgb(247, 247, 247, 0.2));
    }
    m_myMenuView = panel;
}

void TODetailViewController::closeMenu()
{
    // This can run inside the handler of a menu button or of the backdrop's own gesture. Deleting
    // at once would destroy the sender in the middle of its call, so the deletion waits; the panel
    // goes with its parent.
    if (m_bkgView)
        m_bkgView->deleteLater();
    // Cleared right away although the widget still exists for a moment, so that the menu can be
    // opened again with a new backdrop.
    m_bkgView = nullptr;
    m_myMenuView = nullptr;
    m_centerCount = 0;
}

void TODetailViewController::handleTapBehind(const QPointF& point)
{
    // The point is in the backdrop's coordinates, and so is the panel's frame, as the panel is its
    // child. They can be compared without converting.
    if (m_myMenuView && !Geometry::frame(m_myMenuView).contains(point))
        closeMenu();
}

void TODetailViewController::menuViewSelect(int tag)
{
    closeMenu();
    switch (tag) {
    case 0: {
        auto* editor = new TOUpdateRemarkViewController;
        editor->setRemark(displayName());
        editor->setDestId(personId());
        if (NavigationController* navigation = navigationController())
            navigation->pushViewController(editor, true);
        else
            delete editor;
        break;
    }
    case 1:
        addToBlacklist(true);
        break;
    case 2:
        delFriend();
        break;
    default:
        break;
    }
}

void TODetailViewController::addBlackClick(Switch* sender)
{
    if (!sender)
        return;
    // The switch has already moved when this runs, so its new state is the wish: on asks for
    // blocking, off for unblocking. A failed request moves it back.
    if (sender->isOn())
        addToBlacklist(false);
    else
        removeFromBlacklist();
}

// fromMenu tells the two ways in apart. From the menu, a success leaves the page after a delay and
// a failure touches no switch; from the switch, the page stays open and a failure turns the switch
// off again.
void TODetailViewController::addToBlacklist(bool fromMenu)
{
    // One id for the friend row, his messages and his conversation row.
    const QString id = personId();
    Retained self(this);
    TOContactsManager::addBlockListWithBlockId(id, [self, id, fromMenu](int result, const QVariant&) {
        if (result != 1) {
            if (self) {
                self->showText(QStringLiteral("加入黑名单失败"));
                if (!fromMenu && self->m_addBlockFriendBtn)
                    self->m_addBlockFriendBtn->setOn(false);
            }
            return;
        }
        // The server has agreed by now, so the stores and lists follow even when the page has
        // gone; self is tested only further down.
        TOSQDBContactsDataModel::sharedInstance().AddBlockListWithUid(id);
        post(QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"));
        // For the id 42 this gives "10000042", the key under which both the messages and the
        // conversation row are deleted.
        const QString sessionId = QStringLiteral("100000") + id;
        auto store = TOSQDBMessageDataModel::sharedInstance();
        store->deleteDataFromDataBaseWithUid(sessionId);
        // The conversation list is told to refresh only if a row was really removed.
        if (store->deleteSessionWithSessionId(sessionId))
            post(QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"));
        post(QStringLiteral("setBlack"));
        if (!self)
            return;
        self->showText(QStringLiteral("已加入黑名单"));
        if (fromMenu) {
            // The page leaves 1000 ms after its message is shown. It may have gone by other means
            // in that time, which the test of self and the stack test in popViewController cover.
            Dispatch::after(kMenuLeaveDelayMs, [self] {
                if (self)
                    self->popViewController();
            }, self.get());
        }
    });
}

void TODetailViewController::removeFromBlacklist()
{
    const QString id = personId();
    Retained self(this);
    // Both the refused reply and the network error use this: the switch was moved to off before
    // the request, and the person is still blocked.
    const auto restore = [self] {
        if (self && self->m_addBlockFriendBtn)
            self->m_addBlockFriendBtn->setOn(true);
    };
    TOBusinessManager::POST(
        QStringLiteral("/chat/removeBlack"),
        {{QStringLiteral("userId"), StringExtension::acquireUserId()}, {QStringLiteral("destId"), id}}, {},
        [self, id, restore](HttpOperation&, const QVariant& reply) {
            // A request that got through can still be refused; a reply code other than 1 leaves
            // the stores untouched.
            if (TOBusinessManager::replyCode(reply) != 1) {
                if (self)
                    self->showText(QStringLiteral("移出黑名单失败"));
                restore();
                return;
            }
            TOSQDBContactsDataModel::sharedInstance().RemoveBlockListWithUid(id);
            post(QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"));
            post(QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"));
            post(QStringLiteral("setBlack"));
            if (self)
                self->showText(QStringLiteral("已移出黑名单"));
        },
        [self, restore](HttpOperation&, const HttpError&) {
            if (self)
                self->showText(QStringLiteral("网络连接失败"));
            restore();
        });
}

void TODetailViewController::popViewController()
{
    NavigationController* navigation = navigationController();
    if (!navigation) {
        BaseViewController::popViewController();
        return;
    }
    // The page may have been popped before a late reply or the delayed leave gets here; going on
    // would disturb the screens that are now showing.
    if (!isOnItsStack(this))
        return;
    // Flag 15 sends the page back to the root of the stack instead of to the screen before it.
    if (m_fromSaoyisaoFlag == 15)
        navigation->popToRootViewController(true);
    else
        popOffItsStack(this);
}

void TODetailViewController::didSelectedHeadImageWithImages(const QStringList& images)
{
    QList<ZLPhotoPickerBrowserPhoto> photos;
    for (const QString& address : images)
        photos.append(ZLPhotoPickerBrowserPhoto::photoAnyImageObjWith(address));
    // Without an address there is nothing to show, so no browser is created.
    if (photos.isEmpty())
        return;
    auto* browser = new ZLPhotoPickerBrowserViewController;
    browser->setObjectName(QStringLiteral("avatarPhotoBrowser"));
    browser->setPhotos(photos);
    browser->setIsHiddenReconrizeBtn(true);
    browser->showPickerVc(this);
}

// ---- Table ----

int TODetailViewController::numberOfSectionsInTableView(TableView*)
{
    return isSelf() ? 5 : 6;
}

int TODetailViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return 1;
}

TableViewCell* TODetailViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    const int section = indexPath.section;
    if (section == kHeader) {
        auto* cell = dynamic_cast<TODetailInfoTableViewCell*>(tableView->dequeueReusableCell(kDetailInfo));
        if (!cell)
            cell = new TODetailInfoTableViewCell(kDetailInfo);
        const QString headUrl = dicText(m_dic, "headUrl");
        // Stored for the tap: the cell hands this address back through
        // didSelectedHeadImageWithImages.
        cell->setImageUrl(headUrl);
        const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));
        const QUrl url(headUrl);
        // A bare path such as "img/1.png" is a valid QUrl but has no scheme to load it by, so it
        // gets the placeholder, as does an empty address.
        if (url.isValid() && !url.scheme().isEmpty())
            cell->hearImage()->setImageWithURL(url, placeholder);
        else
            cell->hearImage()->setImage(placeholder);
        cell->nameLable()->setText(displayName());
        // 0 drops a width kept from an earlier name and lays the cell out at once, measuring the
        // label. The text therefore has to be set before this call.
        cell->setNameWidth(0);
        const QString sex = dicText(m_dic, "sex");
        if (sex == QStringLiteral("男"))
            cell->sexImageV()->setImage(Images::named(QStringLiteral("my_Sex_nan_select")));
        else if (sex == QStringLiteral("女"))
            cell->sexImageV()->setImage(Images::named(QStringLiteral("my_Sex_nv_select")));
        // Both values go in with a single arg call, so an account that itself contains "%1" or
        // "%2" is shown as it is.
        cell->positionLable()->setText(
            QStringLiteral("%1：%2").arg(AppLocalizedString(QStringLiteral("用户名")), dicText(m_dic, "account")));
        cell->setDelegate(this);
        return cell;
    }
    if (section == kAlbum) {
        BRDetailAlbumCell* cell = BRDetailAlbumCell::cellWithTableView(tableView);
        cell->setImages(m_thumbAlbum);
        Geometry::setBackgroundColor(cell, Qt::white);
        return cell;
    }
    auto* cell = dynamic_cast<TOOtherTableViewCell*>(tableView->dequeueReusableCell(kOther));
    if (!cell)
        cell = new TOOtherTableViewCell(kOther);
    Geometry::setBackgroundColor(cell, Qt::white);
    cell->setWidthLayout(85);
    cell->cellUnderlineHidden(true);
    // The blacklist row hides this label, and the cells of these sections share one reuse id, so
    // it has to be shown again for the others.
    cell->detailLable()->show();
    // A cell that carried the switch may come back for another row; without this the switch would
    // show up there.
    if (m_addBlockFriendBtn && m_addBlockFriendBtn->parentWidget() == cell->contentView() && section != kBlacklist)
        m_addBlockFriendBtn->hide();
    switch (section) {
    case kRemark:
        cell->nameLable()->setText(AppLocalizedString(QStringLiteral("设置备注")));
        // The remark is read from the record, not from m_dic, so it follows what reloadData took
        // from the store.
        cell->detailLable()->setText(m_preFriend && !m_preFriend->markName.isEmpty()
                                         ? m_preFriend->markName
                                         : AppLocalizedString(QStringLiteral("未设置")));
        break;
    case kSign:
        cell->nameLable()->setText(AppLocalizedString(QStringLiteral("个性签名")));
        cell->detailLable()->setText(dicText(m_dic, "sign"));
        break;
    case kRegion:
        cell->nameLable()->setText(AppLocalizedString(QStringLiteral("地区")));
        if (m_hasDic) {
            // The filler texts for "not filled in" and "not chosen" are blanked in m_dic itself
            // before the parts are joined. Country "中国" with province "未选择" and city "未填写" then
            // shows just "中国".
            const QString unfilled = QStringLiteral("未填写");
            if (dicText(m_dic, "country") == unfilled)
                m_dic.insert(QStringLiteral("country"), QString());
            const QString province = dicText(m_dic, "province");
            if (province == unfilled || province == QStringLiteral("未选择"))
                m_dic.insert(QStringLiteral("province"), QString());
            if (dicText(m_dic, "city") == unfilled)
                m_dic.insert(QStringLiteral("city"), QString());
            cell->detailLable()->setText(dicText(m_dic, "country") + dicText(m_dic, "province") +
                                         dicText(m_dic, "city"));
        }
        break;
    case kBlacklist: {
        cell->nameLable()->setText(AppLocalizedString(QStringLiteral("加入黑名单")));
        cell->detailLable()->hide();
        Switch* sw = addBlockFriendBtn();
        sw->setParent(cell->contentView());
        // In a 375-point view the switch starts at x 305 and ends 10 points from the edge. The y
        // of 5 centres its 40 points in the 50-point row.
        Geometry::setFrame(sw, QRectF(Geometry::bounds(view()).width() - 10 - 60, (50 - 40) / 2.0, 60, 40));
        const QString id = personId();
        for (const auto& blocked : TOSQDBContactsDataModel::sharedInstance().queryBlockListDataFromDataBase()) {
            if (blocked->contactId == id) {
                sw->setOn(true);
                break;
            }
        }
        // Qt hides a widget that is moved to a new parent, and another row may have hidden the
        // switch as well, so it is shown explicitly.
        sw->show();
        break;
    }
    default:
        break;
    }
    return cell;
}

double TODetailViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    // 80 is the lowest height at which the header cell keeps its full layout with the 60-point
    // avatar; anything less turns it compact.
    if (indexPath.section == kHeader)
        return 80;
    if (indexPath.section == kAlbum)
        return 182;
    // The blacklist row's switch is centred for this height, so the two numbers have to change
    // together.
    return 50;
}

double TODetailViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return 10;
}

double TODetailViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return 0.01;
}

void TODetailViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    NavigationController* navigation = navigationController();
    // Both targets below are pushed screens, so without a navigation controller the tap ends with
    // the deselection, before anything is created.
    if (!navigation)
        return;
    if (indexPath.section == kAlbum) {
        auto* album = new BRPhotoListViewController;
        album->setTitle(dicText(m_dic, "name"));
        album->setFriendId(userIdText());
        album->setContactId(m_contactId);
        navigation->pushViewController(album, true);
    } else if (indexPath.section == kRemark) {
        auto* editor = new TOUpdateRemarkViewController;
        editor->setRemark(displayName());
        editor->setDestId(personId());
        // The navigation controller was tested above, so the editor has a taker here and needs no
        // deletion branch like the one in menuViewSelect.
        navigation->pushViewController(editor, true);
    }
}
