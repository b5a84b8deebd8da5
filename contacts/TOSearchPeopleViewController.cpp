/*
 * Searches people by phone number in two sources: the local entries in m_otherArray, filtered into
 * m_anthorArray, and server hits in m_userInfoArray. An edit first runs the local filter, which
 * shows matches at once, and then asks the server. While there are server hits they replace the
 * local matches in the row count, the cells and the taps, so these three callbacks must keep the
 * same order of choice.
 */
#include "contacts/TOSearchPeopleViewController.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowMessage.h"
#include "contacts/ServerSearch.h"
#include "contacts/TOContactTableViewCell.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "contacts/TOFriendsInfoModel.h"
#include "contacts/TOSearchView.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Screen.h"

namespace {
const QString kSearchPeopleCellId = QStringLiteral("cell");
}  // namespace

TOSearchPeopleViewController::TOSearchPeopleViewController(QObject* parent) : BaseViewController(parent) {}

void TOSearchPeopleViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    Geometry::setBackgroundColor(view(), QColor(235, 235, 235));
    // Search field and table must both exist before the first edit, since textChange works on
    // both.
    creatSearchView();
    creatTableView();
}

void TOSearchPeopleViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The page is shown without the navigation bar; viewWillDisappear brings it back for whichever
    // page comes next.
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
    if (Screen::exists())
        Screen::main().setStatusBarStyle(Screen::StatusBarStyle::Default);
}

void TOSearchPeopleViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false, true);
}

void TOSearchPeopleViewController::creatSearchView()
{
    m_searchView = ServerSearch::addSearchView(view(), this, this, AppLocalizedString(QStringLiteral("搜索手机号")),
                                               [this] { clickToBtn(); });
    TextField* field = m_searchView->searchTextFiled();
    // The order matters: textChange clears old results and filters locally, and only then does the
    // server request go out. With this as context, the connection ends together with the page.
    connect(field, &TextField::editingChanged, this, [this, field] {
        textChange(field);
        searchContactsList();
    });
    addLeftViewToTextFiled(field);
}

void TOSearchPeopleViewController::addLeftViewToTextFiled(TextField* field)
{
    ServerSearch::addMagnifier(field, QStringLiteral("searchLeftView"), [this] { clickToLeftView(); });
}

void TOSearchPeopleViewController::creatTableView()
{
    m_mainTable = ServerSearch::addResultTable(view(), QStringLiteral("searchPeopleTable"), this, this,
                                               kSearchPeopleCellId);
}

QString TOSearchPeopleViewController::currentText() const
{
    // Gives an empty string before the search view exists. It is also what a server reply is
    // compared with to see whether it is still wanted.
    return m_searchView ? m_searchView->searchTextFiled()->text() : QString();
}

void TOSearchPeopleViewController::textChange(TextField* field)
{
    const QString text = field->text();
    m_anthorArray.clear();
    // Up to 10 characters, an edit drops the server hits and the local matches show. From 11 on,
    // the hits stay on screen until a successful reply replaces them, so the list does not jump
    // back to local matches between keystrokes.
    if (text.size() <= 10)
        m_userInfoArray.clear();
    m_mainTable->setHidden(text.isEmpty());
    if (!text.isEmpty()) {
        // as_const keeps the range-for from detaching, and so copying, a shared list.
        for (const auto& entry : std::as_const(m_otherArray)) {
            // Matches anywhere in the number, not just at its start: "12" finds "5123".
            if (!entry->mobile.isEmpty() && entry->mobile.contains(text, Qt::CaseSensitive)) {
                // Entries are shared with m_otherArray, so this writes to the one object both
                // lists point to.
                entry->searchContent = text;
                m_anthorArray.append(entry);
            }
        }
    }
    m_mainTable->reloadData();
}

void TOSearchPeopleViewController::searchContactsList()
{
    const QString text = currentText();
    // Nothing is sent for an empty field. Erasing the last character also ends up here, because
    // the edit handler calls this method after textChange.
    if (text.isEmpty()) {
        TOShowMessage::showOnKeyWindowWithMessage(AppLocalizedString(QStringLiteral("输入框内容不能为空")), 0.5);
        return;
    }
    // The text travels with the request as its identity. If "12" is followed by "123", a late
    // reply for "12" finds "123" in the field and is ignored.
    QPointer<TOSearchPeopleViewController> self(this);
    TOContactsManager::queryUserWithMobile(text, [self, text](int result, const QVariant& data) {
        // Replies come in any order: one for a text the field no longer holds is dropped.
        if (!self || self->currentText() != text)
            return;
        // A failed search only shows a message; the rows on screen stay as they are.
        if (result != 1) {
            self->showText(QStringLiteral("未找到该用户"));
            return;
        }
        // An empty hit list makes the table fall back to the local matches.
        self->m_userInfoArray = ServerSearch::hits(data);
        self->m_mainTable->reloadData();
    });
}

void TOSearchPeopleViewController::clickToBtn()
{
    // When the page sits inside a navigation controller, the controller as a whole is dismissed,
    // not just this page.
    if (navigationController())
        navigationController()->dismissViewController(true);
    else
        dismissViewController(true);
}

void TOSearchPeopleViewController::clickToLeftView()
{
    searchContactsList();
}

void TOSearchPeopleViewController::clickTodelete()
{
    m_searchView->searchTextFiled()->setText(QString());
    // Hidden directly, so that clearing does not depend on the field reporting the change.
    m_mainTable->hide();
}

void TOSearchPeopleViewController::ProcessTheData(const QVariantList& dictionaries)
{
    // Adds to the entries already there, so passing the same list twice doubles them. The filter
    // is not run again here; new entries can appear from the next edit on.
    for (const QVariant& value : dictionaries)
        m_otherArray.append(TOFriendsInfoModel::initWithDic(value.toMap()));
}

void TOSearchPeopleViewController::textFieldDidBeginEditing(TextField&)
{
    ServerSearch::armClearButton(m_searchView, this, [this] { clickTodelete(); });
}

bool TOSearchPeopleViewController::textFieldShouldReturn(TextField&)
{
    searchContactsList();
    return true;
}

int TOSearchPeopleViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    // The two sources are never added up: 2 server hits and 5 local matches give 2 rows.
    return int(!m_userInfoArray.isEmpty() ? m_userInfoArray.size() : m_anthorArray.size());
}

TableViewCell* TOSearchPeopleViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                             const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<TOContactTableViewCell*>(tableView->dequeueReusableCell(kSearchPeopleCellId));
    if (!cell)
        cell = new TOContactTableViewCell(kSearchPeopleCellId);
    const QString text = currentText();
    if (!m_userInfoArray.isEmpty()) {
        // A row outside the list gives an empty map and so a cell with empty fields.
        const QVariantMap hit = m_userInfoArray.value(indexPath.row).toMap();
        TOSearchPeopleModel model;
        model.nameString = Values::string(hit.value(QStringLiteral("name")));
        model.hearImageString = Values::string(hit.value(QStringLiteral("headUrl")));
        // A hit without a usable number shows an empty phone line.
        model.PhoneNumberString = Values::string(hit.value(QStringLiteral("mobile")));
        model.searchContent = text;
        cell->setSearchModel(model);
    } else if (indexPath.row >= 0 && indexPath.row < m_anthorArray.size()) {
        const auto& entry = m_anthorArray.at(indexPath.row);
        // Set again while drawing, so the highlight follows the text now in the field.
        entry->searchContent = text;
        cell->setFriendModel(entry);
    }
    return cell;
}

double TOSearchPeopleViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

void TOSearchPeopleViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView*, TableViewCell* cell,
                                                                             const IndexPath&)
{
    ServerSearch::insetRow(cell);
}

void TOSearchPeopleViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    Responder::endEditing(view());
    // Created before it is known whether it can be shown, so each path that does not push it has
    // to delete it.
    auto* page = new TODetailViewController;
    // Same choice as in the row count; otherwise a tap could open someone other than the person
    // shown. A server hit also hands its data to the page, while a local match passes only the id.
    if (!m_userInfoArray.isEmpty()) {
        const QVariantMap hit = m_userInfoArray.value(indexPath.row).toMap();
        page->setUserId(Values::integer(hit.value(QStringLiteral("id"))));
        page->setPreFriend(TOContactsModel::initWithDic(hit));
    } else if (indexPath.row >= 0 && indexPath.row < m_anthorArray.size()) {
        page->setUserId(Values::integerValue(m_anthorArray.at(indexPath.row)->friend_id));
    } else {
        delete page;
        return;
    }
    // Without a navigation controller nothing would take the page over, hence the delete.
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(page, true);
    else
        delete page;
}

void TOSearchPeopleViewController::scrollViewWillBeginDragging(ScrollView*)
{
    // Puts the keyboard away as soon as the results are dragged, so it does not cover them.
    Responder::endEditing(view());
}
