/*
 * Shows one person's details in a sectioned table, with a footer for starting a chat or sending a
 * friend request. parsingDataWithDic turns a dictionary into a person record, a company list and
 * the star flag, and the table callbacks read those. Section 0 is the person, section 1 phone and
 * e-mail, and each later section one company. The star flag can also be changed by the settings
 * page, and clickToBack reports the star's state to the opener. The person id has to be set before
 * the footer buttons have any effect.
 */
#include "contacts/TOStarDetailInfoViewController.h"

#include "app/AppLocalizedString.h"
#include "chat/TOSingleChatViewController.h"
#include "contacts/FriendChat.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TODetailInfoSetViewController.h"
#include "contacts/TOOtherTableViewCell.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "storage/TOSQDBContactsDataModel.h"

#include <QUrl>

namespace {
const QString kStarDetailInfoId = QStringLiteral("DetailInfo");
const QString kStarOtherId = QStringLiteral("other");
const QColor kStarPageBackground(235, 235, 235);

// A text value; anything missing, not a text or empty is the empty text.
QString starText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QStringLiteral("");
}

// A text as sent, or a number written in decimal.
QString starNumberText(const QVariant& value)
{
    // A phone number may come as text or as a number. A missing value, a bool or a nested map
    // falls to the default and shows as nothing.
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return Values::string(value);
    default:
        return QStringLiteral("");
    }
}
}  // namespace

TOStarDetailInfoViewController::TOStarDetailInfoViewController(QObject* parent) : BaseViewController(parent) {}

void TOStarDetailInfoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("详细资料")));
    if (Screen::exists())
        Screen::main().setStatusBarStyle(Screen::StatusBarStyle::LightContent);
    // The bar buttons keep these callbacks, so they hold a guarded pointer and do nothing once the
    // page is destroyed.
    QPointer<TOStarDetailInfoViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(Images::named(QStringLiteral("new_back")),
                                                             BarButtonItem::Style::Plain, [self](BarButtonItem&) {
                                                                 if (self)
                                                                     self->clickToBack();
                                                             }));
    navigationItem()->setRightBarButtonItem(new BarButtonItem(Images::named(QStringLiteral("detailSet")),
                                                              BarButtonItem::Style::Plain, [self](BarButtonItem&) {
                                                                  if (self)
                                                                      self->clickToDetailSet();
                                                              }));
    openUrl(m_personId);
    m_tableView = new TableView(Geometry::bounds(view()), TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("starDetailTable"));
    Geometry::setBackgroundColor(m_tableView, kStarPageBackground);
    m_tableView->setDelegate(this);
    m_tableView->setDataSource(this);
    m_tableView->setTableFooterView(makeFooter());
    // The ids must match those used for dequeuing in tableViewCellForRowAtIndexPath, which casts
    // the result to the class made here.
    m_tableView->registerCellFactory(kStarDetailInfoId, [] { return new TODetailInfoTableViewCell(kStarDetailInfoId); });
    m_tableView->registerCellFactory(kStarOtherId, [] { return new TOOtherTableViewCell(kStarOtherId); });
}

QWidget* TOStarDetailInfoViewController::makeFooter()
{
    // The footer is sized once, from the view's width at load time. A width of 320 gives two
    // 310-wide buttons, at 20 to 60 and 70 to 110 within the height of 130.
    const double width = Geometry::bounds(view()).width();
    auto* footer = new QWidget;
    footer->resize(int(width), 130);
    Geometry::setBackgroundColor(footer, kStarPageBackground);
    m_chatButton = new Button(footer);
    m_chatButton->setObjectName(QStringLiteral("starChatButton"));
    m_chatButton->setTitle(AppLocalizedString(QStringLiteral("发起会话")));
    m_chatButton->setTitleColor(Qt::white);
    m_chatButton->titleLabel()->setFont(Fonts::systemFont(18));
    Geometry::setBackgroundColor(m_chatButton, QColor(64, 194, 46));
    Geometry::setCornerRadius(m_chatButton, 5);
    Geometry::setFrame(m_chatButton, QRectF(5, 20, width - 10, 40));
    m_chatButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { callPhone(); }, this);
    m_addFriendButton = new Button(footer);
    m_addFriendButton->setObjectName(QStringLiteral("starAddFriendButton"));
    m_addFriendButton->setTitle(AppLocalizedString(QStringLiteral("加为好友")));
    m_addFriendButton->setTitleColor(Qt::black);
    m_addFriendButton->titleLabel()->setFont(Fonts::systemFont(18));
    Geometry::setBackgroundColor(m_addFriendButton, Qt::white);
    Geometry::setCornerRadius(m_addFriendButton, 5);
    Geometry::setFrame(m_addFriendButton, QRectF(5, 70, width - 10, 40));
    m_addFriendButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { addFriend(); }, this);
    const TOStarFriendModel* p = person();
    // Decided once, while the footer is built: the button stays hidden without a record or with a
    // start_mark of 0 or 1. For it to appear, the data must have been parsed before the view
    // loads.
    m_addFriendButton->setHidden(!p || p->start_mark == 0 || p->start_mark == 1);
    return footer;
}

const TOStarFriendModel* TOStarDetailInfoViewController::person() const
{
    // Null until parsingDataWithDic has run, so callers have to check it. The pointer leads into
    // the list and must not be kept across an append.
    return m_userInfoArray.isEmpty() ? nullptr : &m_userInfoArray.first();
}

void TOStarDetailInfoViewController::parsingDataWithDic(const QVariantMap& dic)
{
    // A missing or wrongly typed part becomes an empty map or list, so its fields fall back to
    // empty texts instead of failing.
    const QVariantMap userInfo = dic.value(QStringLiteral("userInfo")).toMap();
    const QVariantMap friendStatus = dic.value(QStringLiteral("friendStatus")).toMap();
    const QVariantMap headImg = dic.value(QStringLiteral("headImg")).toMap();
    const QVariantList posts = dic.value(QStringLiteral("companyAndDeptInfo")).toList();
    const QVariantList companies = dic.value(QStringLiteral("companyInfo")).toList();

    TOStarFriendModel p;
    p.name = starText(userInfo.value(QStringLiteral("name")));
    p.gender = Values::integer(userInfo.value(QStringLiteral("sex")));
    p.email = starText(userInfo.value(QStringLiteral("mail")));
    p.phone = starNumberText(userInfo.value(QStringLiteral("mobile")));
    p.nick_name = Values::integer(userInfo.value(QStringLiteral("nick_name")));
    p.start_mark = Values::integer(friendStatus.value(QStringLiteral("start_mark")));
    p.hearImage = starText(headImg.value(QStringLiteral("head_url")));
    // The heading shows the title of the first post. value(0) on an empty list yields an invalid
    // variant, which ends up as an empty position.
    p.position = starText(posts.value(0).toMap().value(QStringLiteral("title")));
    // Has to come before the star flag is set below, which dereferences person() without a null
    // check.
    m_userInfoArray.append(p);

    for (const QVariant& value : posts) {
        const QVariantMap post = value.toMap();
        // Ids are compared as text in both lists, so a company is matched by the written form of
        // its id.
        const QString companyId = Values::string(post.value(QStringLiteral("company_id")));
        // One section per company: posts for companies 7, 7 and 9 give entries for 7 and 9, and
        // the first post of 7 supplies the position. The record is a member, so companies from an
        // earlier call are skipped too.
        if (m_recordArray.contains(companyId))
            continue;
        TOStarFriendModel company;
        company.company_Id = Values::integer(post.value(QStringLiteral("company_id")));
        company.dept_id = Values::integer(post.value(QStringLiteral("dept_id")));
        company.role_id = Values::integer(post.value(QStringLiteral("role_id")));
        company.position = starText(post.value(QStringLiteral("title")));
        // Recorded before the lookup, so an id that has no entry in companyInfo is not searched
        // for again.
        m_recordArray.append(companyId);
        // Joins the post with its company's name and address. A post without a matching entry adds
        // no section.
        for (const QVariant& info : companies) {
            const QVariantMap entry = info.toMap();
            if (Values::string(entry.value(QStringLiteral("id"))) != companyId)
                continue;
            company.company = starText(entry.value(QStringLiteral("name")));
            company.place = starText(entry.value(QStringLiteral("addr")));
            m_companyArray.append(company);
        }
    }
    m_starHidden = person()->start_mark != 1;
    // Data may arrive before the view is loaded; then there is no table to refresh, and the new
    // table reads the filled lists by itself.
    if (m_tableView)
        m_tableView->reloadData();
}

void TOStarDetailInfoViewController::clickToDetailSet()
{
    auto* settings = new TODetailInfoSetViewController;
    settings->setUser_id(m_personId);
    settings->setMark_name(m_mark_name);
    const TOStarFriendModel* p = person();
    settings->setIsValue(p && p->start_mark == 1);
    QPointer<TOStarDetailInfoViewController> self(this);
    // Both places need the new state: the flag for the next time the cell is configured, the
    // existing cell for an immediate change without a reload. The settings page may outlive this
    // one, hence the guard.
    settings->setStarFriendBlock([self](bool hide) {
        if (!self)
            return;
        self->m_starHidden = hide;
        if (self->m_detailInfoTableViewCell)
            self->m_detailInfoTableViewCell->starImageView()->setHidden(hide);
    });
    // The settings page is created without a parent. With no navigation controller to take it, it
    // has to be deleted here or it would leak.
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(settings, true);
    else
        delete settings;
}

void TOStarDetailInfoViewController::clickToBack()
{
    // The state is reported before the pop, while this page is certain to exist. The cell's star
    // is asked first; if no cell was made or it is gone, the flag answers. isHidden reads the
    // star's own setting, so a star on a covered page still counts as shown.
    if (m_myStarFriend)
        m_myStarFriend(m_detailInfoTableViewCell ? m_detailInfoTableViewCell->starImageView()->isHidden() : m_starHidden);
    if (NavigationController* navigation = navigationController())
        navigation->popViewController(true);
}

void TOStarDetailInfoViewController::callPhone()
{
    NavigationController* navigation = navigationController();
    // An id of 0 is the unset default, and without a navigation controller there is nowhere to
    // push the chat.
    if (!navigation || m_personId <= 0)
        return;
    const QString id = QString::number(m_personId);
    const auto friends = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(id);
    const TOStarFriendModel* p = person();
    // The name is chosen in order: the mark name given by the opener, the parsed name, the stored
    // remark, the stored nickname. With no mark name and a parsed "Li", the chat is titled "Li"
    // and the store is not consulted for the name.
    QString name = !m_mark_name.isEmpty() ? m_mark_name : (p ? p->name : QString());
    QString headUrl = p ? p->hearImage : QString();
    // The list may be empty and its first pointer may be null, so both are checked. The store
    // fills gaps and overrides nothing already found.
    if (!friends.isEmpty() && friends.first()) {
        const auto& f = friends.first();
        if (name.isEmpty())
            name = f->markName.isEmpty() ? f->nickName : f->markName;
        if (headUrl.isEmpty())
            headUrl = f->headUrl;
    }
    navigation->pushViewController(FriendChat::screen(id, name, headUrl), true);
}

void TOStarDetailInfoViewController::addFriend()
{
    if (m_personId <= 0)
        return;
    const QString id = QString::number(m_personId);
    Retained self(this);
    // Result 2 means the two are friends at once, 1 that the other side still has to agree, and
    // anything else is shown as a failure.
    TOContactsManager::requestFriendWithdestId(id, QStringLiteral("1"), [self, id](int result, const QVariant&) {
        // The store is updated before the page is checked, so a new friendship is recorded even
        // when the page has gone by the time the reply arrives.
        if (result == 2)
            TOSQDBContactsDataModel::sharedInstance().uploadWithDataDic({{QStringLiteral("fromId"), id}});
        if (!self)
            return;
        if (result == 2)
            self->showText(QStringLiteral("已成功添加对方为好友"));
        else if (result == 1)
            self->showText(QStringLiteral("申请成功，等待对方同意"));
        else
            self->showText(QStringLiteral("添加好友失败"));
    });
}

int TOStarDetailInfoViewController::numberOfSectionsInTableView(TableView*)
{
    // The two fixed sections come first: three companies make five sections, and section 2 shows
    // company 0.
    return int(m_companyArray.size()) + 2;
}

int TOStarDetailInfoViewController::tableViewNumberOfRowsInSection(TableView*, int section)
{
    return section == 0 ? 1 : 2;
}

TableViewCell* TOStarDetailInfoViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                               const IndexPath& indexPath)
{
    const TOStarFriendModel* p = person();
    if (indexPath.section == 0) {
        // The cast gives null both for no cell and for a cell of another class; either way a new
        // one is made.
        auto* cell = dynamic_cast<TODetailInfoTableViewCell*>(tableView->dequeueReusableCell(kStarDetailInfoId));
        if (!cell)
            cell = new TODetailInfoTableViewCell(kStarDetailInfoId);
        cell->starImageView()->setImage(Images::named(QStringLiteral("star_friend")));
        // Taken from the flag on each configuration, because a new or reused cell knows nothing of
        // changes made on the settings page.
        cell->starImageView()->setHidden(m_starHidden);
        // Any gender other than 1, and also a missing record, gives the female picture.
        cell->stateImageview()->setImage(Images::named(p && p->gender == 1 ? QStringLiteral("male") : QStringLiteral("female")));
        Geometry::setBackgroundColor(cell->stateImageview(), Qt::transparent);
        cell->stateImageview()->show();
        cell->setName(p ? p->name : QString());
        cell->positionLable()->setText(p ? p->position : QString());
        const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));
        const QUrl url(p ? p->hearImage : QString());
        // An empty address makes an invalid URL, but a text such as "a/b.png" is valid as a
        // relative one. The scheme check sends that to the placeholder as well, since it can't be
        // downloaded.
        if (url.isValid() && !url.scheme().isEmpty())
            cell->hearImage()->setImageWithURL(url, placeholder);
        else
            cell->hearImage()->setImage(placeholder);
        // Remembered so that the settings callback and clickToBack can reach the star without
        // going through the table.
        m_detailInfoTableViewCell = cell;
        return cell;
    }
    auto* cell = dynamic_cast<TOOtherTableViewCell*>(tableView->dequeueReusableCell(kStarOtherId));
    if (!cell)
        cell = new TOOtherTableViewCell(kStarOtherId);
    if (indexPath.section == 1) {
        cell->nameLable()->setText(AppLocalizedString(indexPath.row == 0 ? QStringLiteral("电话") : QStringLiteral("邮箱")));
        cell->detailLable()->setText(p ? (indexPath.row == 0 ? p->phone : p->email) : QString());
    } else {
        // Company sections start at 2, so section 3 reads index 1. value() returns an empty record
        // when the index is out of range, which leaves the row blank.
        const TOStarFriendModel company = m_companyArray.value(indexPath.section - 2);
        cell->nameLable()->setText(AppLocalizedString(indexPath.row == 0 ? QStringLiteral("公司") : QStringLiteral("职位")));
        cell->detailLable()->setText(indexPath.row == 0 ? company.company : company.position);
    }
    return cell;
}

double TOStarDetailInfoViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    return indexPath.section == 0 ? 60 : 55;
}

double TOStarDetailInfoViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return 10;
}

void TOStarDetailInfoViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView*, TableViewCell* cell,
                                                                               const IndexPath&)
{
    // Zero insets and margins let the separator run across the full width of the row.
    cell->setSeparatorInset(QMarginsF());
    cell->setLayoutMargins(QMarginsF());
}
