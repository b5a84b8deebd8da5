/*
 * Looks up groups by name on the server and turns a tapped hit into the next screen. Typing, the
 * Search key and the magnifier act on one shared list of raw hits: an edit clears it, a matching
 * reply fills it, and both then reload the table, whose rows are read straight from that list. The
 * search bar and the table must both exist before the user can type, because the edit handler uses
 * the table unchecked. A tap reads the hit again by its row and builds the group model only then.
 */
#include "groups/TOSearchGroupViewController.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowMessage.h"
#include "chat/TOGroupChatViewController.h"
#include "contacts/TOContactTableViewCell.h"
#include "contacts/ServerSearch.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TOSearchPeopleModel.h"
#include "contacts/TOSearchView.h"
#include "groups/GroupChatOpening.h"
#include "groups/TOGroupModel.h"
#include "groups/TOJoinInGroupViewController.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Screen.h"
#include "storage/TOSQDBGroupDataModel.h"

namespace {
// Used for registering the cells, for dequeuing them and for building a cell by hand, so the three
// stay in step through this one constant.
const QString kSearchGroupCellId = QStringLiteral("cell");
}  // namespace

TOSearchGroupViewController::TOSearchGroupViewController(QObject* parent) : BaseViewController(parent) {}

void TOSearchGroupViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    Geometry::setBackgroundColor(view(), QColor(235, 235, 235));
    creatSearchView();
    creatTableView();
}

void TOSearchGroupViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Hidden on each appearance and brought back in viewWillDisappear, so a chat or join card
    // pushed from here has its navigation bar, and coming back hides it again.
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
    if (Screen::exists())
        Screen::main().setStatusBarStyle(Screen::StatusBarStyle::Default);
}

void TOSearchGroupViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false, true);
    if (Screen::exists())
        Screen::main().setStatusBarStyle(Screen::StatusBarStyle::Default);
}

void TOSearchGroupViewController::creatSearchView()
{
    m_searchView = ServerSearch::addSearchView(view(), this, this, AppLocalizedString(QStringLiteral("搜索群组")),
                                               [this] { clickToBtn(); });
    TextField* field = m_searchView->searchTextFiled();
    // The lambda may hold the raw field because the field is also the sender: the connection ends
    // with it, or with this controller as the context object.
    connect(field, &TextField::editingChanged, this, [this, field] { textChange(field); });
    ServerSearch::addMagnifier(field, QStringLiteral("searchGroupLeftView"), [this] { clickToLeftView(); });
}

void TOSearchGroupViewController::creatTableView()
{
    m_mainTable = ServerSearch::addResultTable(view(), QStringLiteral("searchGroupTable"), this, this,
                                               kSearchGroupCellId);
}

// Gives an empty string once the search view is gone. A request is never sent for an empty text,
// so such a result can't match a pending reply.
QString TOSearchGroupViewController::currentText() const
{
    return m_searchView ? m_searchView->searchTextFiled()->text() : QString();
}

void TOSearchGroupViewController::textChange(TextField* field)
{
    // The hits go before the reload, since the row count comes from this list. The table is hidden
    // for an empty field and shown again as soon as an edit leaves some text.
    m_userInfoArray.clear();
    m_mainTable->setHidden(field->text().isEmpty());
    m_mainTable->reloadData();
}

void TOSearchGroupViewController::searchContactsList()
{
    const QString text = currentText();
    if (text.isEmpty()) {
        TOShowMessage::showOnKeyWindowWithMessage(AppLocalizedString(QStringLiteral("输入框内容不能为空")), 0.5);
        return;
    }
    // The pointer does not keep the screen alive; a reply that comes after it was closed finds
    // null and does nothing.
    QPointer<TOSearchGroupViewController> self(this);
    TOContactsManager::queryGroupWithGroupName(text, [self, text](int result, const QVariant& data) {
        if (!self)
            return;
        if (result != 1) {
            self->showText(QStringLiteral("未找到该群"));
            // Hits already on screen stay there; a failed search only shows the message.
            return;
        }
        // A reply for a text the field no longer holds answers nothing on screen.
        if (self->currentText() != text)
            return;
        // Reached only when the field still holds the text that was sent. With "abc" sent and the
        // field since changed to "abcd", the reply for "abc" is dropped and the list stays as the
        // edit left it.
        self->m_userInfoArray = ServerSearch::hits(data);
        self->m_mainTable->reloadData();
    });
}

void TOSearchGroupViewController::clickToBtn()
{
    if (Screen::exists())
        Screen::main().setStatusBarStyle(Screen::StatusBarStyle::LightContent);
    // As the root of a modal navigation controller the screen has to be closed through that
    // controller; without one it dismisses itself.
    if (navigationController())
        navigationController()->dismissViewController(true);
    else
        dismissViewController(true);
}

void TOSearchGroupViewController::clickToLeftView()
{
    searchContactsList();
}

void TOSearchGroupViewController::clickTodelete()
{
    m_searchView->searchTextFiled()->setText(QString());
    // Stays hidden until an edit puts text in the field again, when textChange shows it.
    m_mainTable->hide();
}

void TOSearchGroupViewController::textFieldDidBeginEditing(TextField&)
{
    // Done at each start of editing, not once when the search bar is built.
    ServerSearch::armClearButton(m_searchView, this, [this] { clickTodelete(); });
}

bool TOSearchGroupViewController::textFieldShouldReturn(TextField&)
{
    searchContactsList();
    return true;
}

int TOSearchGroupViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_userInfoArray.size());
}

TableViewCell* TOSearchGroupViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                            const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<TOContactTableViewCell*>(tableView->dequeueReusableCell(kSearchGroupCellId));
    // The cast gives null both when no cell is free for reuse and when the cell is of another
    // class; a new one is made in either case.
    if (!cell)
        cell = new TOContactTableViewCell(kSearchGroupCellId);
    // value() returns an empty variant for a row beyond the list, so such a row is drawn blank,
    // where at() would assert.
    const QVariantMap hit = m_userInfoArray.value(indexPath.row).toMap();
    TOSearchPeopleModel model;
    model.nameString = Values::string(hit.value(QStringLiteral("name")));
    model.hearImageString = Values::string(hit.value(QStringLiteral("headUrl")));
    cell->setSearchModel(model);
    return cell;
}

double TOSearchGroupViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

void TOSearchGroupViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView*, TableViewCell* cell,
                                                                            const IndexPath&)
{
    ServerSearch::insetRow(cell);
}

void TOSearchGroupViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    Responder::endEditing(view());
    // at() below needs a valid index. With three hits, rows 0 to 2 pass and row 3 opens nothing.
    if (indexPath.row < 0 || indexPath.row >= m_userInfoArray.size())
        return;
    const auto group = TOGroupModel::initWithDic(m_userInfoArray.at(indexPath.row).toMap());
    NavigationController* navigation = navigationController();
    // The model is needed by both branches and the controller by both pushes, so without either of
    // them the tap only closes the keyboard.
    if (!group || !navigation)
        return;
    // A member exactly when the group store holds the group; the server is not asked.
    if (!TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBaseWithGroupId(group->groupId).isEmpty()) {
        navigation->pushViewController(GroupChatOpening::chatForGroup(group), true);
        return;
    }
    auto* card = new TOJoinInGroupViewController;
    card->setPreaGroupModel(group);
    navigation->pushViewController(card, true);
}

void TOSearchGroupViewController::scrollViewWillBeginDragging(ScrollView*)
{
    Responder::endEditing(view());
}
