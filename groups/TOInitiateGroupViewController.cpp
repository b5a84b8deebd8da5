/*
 * Runs a multi-choice people picker over two tables, the sectioned list and a search result list
 * laid over it. People arrive as friend dictionaries or as group members, become Entry values and
 * are grouped by buildSections into m_firstLetterDic, with m_assionArray giving the section order.
 * The choice itself is m_sameArray, a list of ids in the order tapped, and the row marks, the
 * picture strip and the confirm button are redrawn from it. Code that changes m_sameArray
 * therefore has to refresh those three as well. Confirming only joins the ids into a string for
 * the owner to read.
 */
#include "groups/TOInitiateGroupViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "contacts/TOFriendsInfoModel.h"
#include "groups/TOGroupAllInfoModel.h"
#include "groups/TOInitiateGroupTableViewCell.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QCollator>
#include <QUrl>

#include <algorithm>

namespace {
const QString kInitiateCellId = QStringLiteral("initiateGroupTableViewCell");
constexpr double kInitiateBarHeight = 55;
// One step of the strip: a 36 point picture plus a 10 point gap.
constexpr double kInitiateTile = 46;
constexpr int kMaxManagers = 3;
const QColor kInitiateGrey(235, 235, 235);
}  // namespace

// The member wins when both pointers are set. With neither set the id is empty, which is how the
// selection handler recognises a row that has no person behind it.
QString TOInitiateGroupViewController::Entry::identifier() const
{
    if (member)
        return QString::number(member->user_id);
    return person ? person->friend_id : QString();
}

QString TOInitiateGroupViewController::Entry::name() const
{
    if (member)
        return member->name;
    return person ? person->name : QString();
}

QString TOInitiateGroupViewController::Entry::headImg() const
{
    if (member)
        return member->head_img;
    return person ? person->head_img : QString();
}

TOInitiateGroupViewController::TOInitiateGroupViewController(QObject* parent) : BaseViewController(parent) {}

// The mode is decided by comparing localized texts, so the owner has to assign the localized form
// of this string to identifyString. It should be set before the view loads, because the title and
// the first fill of the sections depend on it.
bool TOInitiateGroupViewController::isManagerMode() const
{
    return identifyString == AppLocalizedString(QStringLiteral("设置群管理"));
}

// The sections are built inside settingToNavigation, before creatTableView attaches the data
// source, so in manager mode the table finds its rows ready on first use.
void TOInitiateGroupViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_urlString = QString();
    settingToNavigation();
    creatTableView();
}

void TOInitiateGroupViewController::settingToNavigation()
{
    if (isManagerMode())
        setTitle(AppLocalizedString(QStringLiteral("设置群管理")));
    else
        setTitle(AppLocalizedString(isDetail ? QStringLiteral("选择联系人") : QStringLiteral("发起群聊")));
    setEdgesForExtendedLayout(EdgeNone);
    // An empty list gives the grey confirm button, which has no action.
    Redisplaybutton({});
    m_scrollow = new ScrollView(view());
    m_scrollow->setObjectName(QStringLiteral("initiateStrip"));
    // Nobody is chosen yet, so the strip starts with no width; changeTextFiledFrame widens it by
    // one tile per person.
    Geometry::setFrame(m_scrollow, QRectF(0, 0, 0, kInitiateBarHeight));
    m_scrollow->setShowsHorizontalScrollIndicator(true);
    // Fills the sections in manager mode only, so groupMessage has to be set by now. Friends come
    // in through creatDataWithArray instead.
    creatData();
    creattextFiled();
}

void TOInitiateGroupViewController::creattextFiled()
{
    const double width = Screen::bounds().width();
    m_searchBar = new QWidget(view());
    Geometry::setBackgroundColor(m_searchBar, Qt::white);
    Geometry::setFrame(m_searchBar, QRectF(0, 0, width, kInitiateBarHeight));
    // The bar covers the whole top area and was created after the strip, so it would lie over the
    // pictures if it were not moved below. This needs m_scrollow to exist already.
    m_searchBar->stackUnder(m_scrollow);
    m_searchImageView = new ImageView(Images::named(QStringLiteral("search")), m_searchBar);
    Geometry::setFrame(m_searchImageView, QRectF(10, 21.5, 12, 12));
    m_searchTextFiled = new TextField(m_searchBar);
    m_searchTextFiled->setObjectName(QStringLiteral("initiateSearch"));
    Geometry::setFrame(m_searchTextFiled, QRectF(32, 13.5, width - 32 - 10, 28));
    m_searchTextFiled->setPlaceholder(AppLocalizedString(QStringLiteral("搜索")));
    m_searchTextFiled->setDelegate(this);
    connect(m_searchTextFiled, &TextField::editingChanged, this, [this] { textFieldChanged(m_searchTextFiled); });
}

void TOInitiateGroupViewController::creatTableView()
{
    const QRectF screen = Screen::bounds();
    m_assignmentTableView = new TableView(TableViewStyle::Plain, view());
    m_assignmentTableView->setObjectName(QStringLiteral("initiateTable"));
    Geometry::setFrame(m_assignmentTableView,
                       QRectF(0, kInitiateBarHeight, screen.width(), screen.height() - 64 - kInitiateBarHeight));
    Geometry::setBackgroundColor(m_assignmentTableView, kInitiateGrey);
    // The white footer takes the place of empty space after the last row.
    auto* footer = new QWidget;
    Geometry::setBackgroundColor(footer, Qt::white);
    m_assignmentTableView->setTableFooterView(footer);
    m_assignmentTableView->registerCellFactory(kInitiateCellId, [] { return new TOInitiateGroupTableViewCell(kInitiateCellId); });
    m_assignmentTableView->setDataSource(this);
    m_assignmentTableView->setDelegate(this);
}

// Each appearance starts a new choice: coming back to this screen drops the ids picked earlier.
// The list is cleared before the tables reload because the cells read their marks from
// m_sameArray.
void TOInitiateGroupViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    m_sameArray.clear();
    if (m_assignmentTableView)
        m_assignmentTableView->reloadData();
    if (m_anotherTableView)
        m_anotherTableView->reloadData();
    if (m_scrollow) {
        // Only direct children are taken, so image views nested deeper in the content view are
        // left alone.
        const auto pictures = m_scrollow->contentView()->findChildren<ImageView*>(Qt::FindDirectChildrenOnly);
        for (ImageView* picture : pictures)
            picture->deleteLater();
    }
    if (m_searchTextFiled)
        Geometry::setFrame(m_searchTextFiled, QRectF(32, 13.5, Screen::bounds().width() - 42, 28));
    if (m_searchImageView) {
        Geometry::setFrame(m_searchImageView, QRectF(10, 21.5, 12, 12));
        m_searchImageView->show();
        m_searchImageView->raise();
    }
    // The emptied choice shows on the confirm button too.
    Redisplaybutton(m_sameArray);
}

// Replaces the sections as a whole. People with the same key stay in input order: keys B, A, B
// give the sections A and B, with both B people in the order they came. The tables are not
// reloaded here, so a caller that changes the data while they are on screen has to do that itself.
void TOInitiateGroupViewController::buildSections(const QList<Entry>& entries)
{
    m_firstLetterDic.clear();
    for (const Entry& entry : entries)
        m_firstLetterDic[StringExtension::firstCharactor(entry.name())].append(entry);
    m_assionArray = m_firstLetterDic.keys();
    QCollator collator;
    // Digits in keys compare as numbers, so "9" would come before "10", which a plain text order
    // would reverse.
    collator.setNumericMode(true);
    std::stable_sort(m_assionArray.begin(), m_assionArray.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

// Replaces earlier sections rather than adding to them. Values that are not maps, and maps for
// which no model is made, are skipped, so there can be fewer rows than dictionaries.
void TOInitiateGroupViewController::creatDataWithArray(const QVariantList& dictionaries)
{
    QList<Entry> entries;
    for (const QVariant& value : dictionaries) {
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        if (auto person = TOFriendsInfoModel::initWithDic(value.toMap()))
            entries.append(Entry{nullptr, person});
    }
    buildSections(entries);
}

void TOInitiateGroupViewController::creatData()
{
    // Leaves sections built from friends untouched in the other modes.
    if (!isManagerMode())
        return;
    QList<Entry> entries;
    for (const auto& member : std::as_const(groupMessage)) {
        if (member)
            entries.append(Entry{member, nullptr});
    }
    buildSections(entries);
}

const TOInitiateGroupViewController::Entry* TOInitiateGroupViewController::entryWithId(const QString& id) const
{
    for (const QString& letter : m_assionArray) {
        for (const Entry& entry : m_firstLetterDic[letter]) {
            if (entry.identifier() == id)
                return &entry;
        }
    }
    return nullptr;
}

// Builds a new bar button on each call, since the count is part of its title: two ids give
// "确定(2)". Only the version with a count carries an action, so an empty choice cannot be confirmed
// from the bar.
void TOInitiateGroupViewController::Redisplaybutton(const QStringList& ids)
{
    BarButtonItem* item = nullptr;
    if (!ids.isEmpty()) {
        item = new BarButtonItem(QStringLiteral("%1(%2)").arg(AppLocalizedString(QStringLiteral("确定"))).arg(ids.size()),
                                 BarButtonItem::Style::Plain, [this](BarButtonItem&) { clickToselect(); });
        item->setTintColor(QColor(64, 194, 46));
    } else {
        item = new BarButtonItem(AppLocalizedString(QStringLiteral("确定")));
        item->setTintColor(QColor(0, 0, 0, 51));
    }
    item->setObjectName(QStringLiteral("initiateConfirm"));
    navigationItem()->setRightBarButtonItem(item);
}

// Rebuilds the strip for the given ids and shares the bar's width between strip and search field.
// The field's present width, left by the previous call, decides how: while it is above 80 the
// strip simply grows, and once it has shrunk to 80 or less the field is held at that width and the
// strip scrolls. The outcome thus depends on the last layout as well as on ids.
void TOInitiateGroupViewController::changeTextFiledFrame(const QStringList& ids)
{
    if (!m_scrollow || !m_searchTextFiled)
        return;
    const double width = Screen::bounds().width();
    const int n = int(ids.size());
    m_searchImageView->setVisible(n == 0);
    const auto old = m_scrollow->contentView()->findChildren<ImageView*>(Qt::FindDirectChildrenOnly);
    for (ImageView* picture : old) {
        // deleteLater acts only once control is back in the event loop, so the old pictures are
        // hidden now to keep them from showing among the new ones. The delay is needed too: a tap
        // on a picture leads here, and that picture has to outlive its own handler.
        picture->hide();
        picture->deleteLater();
    }
    QRectF field = Geometry::frame(m_searchTextFiled);
    // The strip takes 46 points per person and the field gets the rest. On a screen 390 wide, two
    // ids make the strip 92 wide and put the field from 102 to 390.
    if (field.width() > 80) {
        Geometry::setFrame(m_scrollow, QRectF(0, 0, kInitiateTile * n, kInitiateBarHeight));
        field.setLeft(kInitiateTile * n + 10);
        field.setRight(width);
    }
    if (n == 0)
        field.setLeft(32);
    Geometry::setFrame(m_searchTextFiled, field);
    // Keeps the pictures above the search bar, which shares the same area.
    m_scrollow->raise();
    for (int i = 0; i < n; ++i) {
        QString address;
        if (isManagerMode()) {
            // Ids are text while user_id is a number, hence the conversion before comparing. If
            // nobody matches, the address stays empty and the placeholder image stands in.
            for (const auto& member : std::as_const(groupMessage)) {
                if (member && QString::number(member->user_id) == ids.at(i)) {
                    address = member->head_img;
                    break;
                }
            }
        } else if (const Entry* entry = entryWithId(ids.at(i))) {
            address = entry->headImg();
        }
        auto* picture = new ImageView;
        picture->setObjectName(QStringLiteral("initiateChosen"));
        picture->setImageWithURL(QUrl(address),
                                 Images::named(QStringLiteral("my_placeholder_image")));
        Geometry::setFrame(picture, QRectF(10 + kInitiateTile * i, 9.5, 36, 36));
        m_scrollow->addSubview(picture);
        picture->show();
        const QString id = ids.at(i);
        // The handler keeps the id, not the position, because positions shift when someone earlier
        // in the strip is removed. If the id has gone by the time of the tap, indexOf gives -1 and
        // clickToImageView ignores it.
        new TapGesture(picture, [this, id](GestureRecognizer&) { clickToImageView(int(m_sameArray.indexOf(id))); });
    }
    field = Geometry::frame(m_searchTextFiled);
    // The field is held at 80 points and the strip at width - 90. On a screen 390 wide, int(310 /
    // 46) lets 6 tiles count as visible, so a seventh person moves the content 46 points to the
    // left and brings the newest picture into view. If the tiles fit, the strip shrinks to their
    // exact width.
    if (field.width() <= 80) {
        Geometry::setFrame(m_scrollow, QRectF(0, 0, width - 90, kInitiateBarHeight));
        field.setLeft(width - 80);
        field.setRight(width);
        const int visible = int((width - 80) / kInitiateTile);
        if (n > visible)
            m_scrollow->setContentOffset(QPointF(kInitiateTile * (n - visible), 0));
        else
            Geometry::setFrame(m_scrollow, QRectF(0, 0, kInitiateTile * n, kInitiateBarHeight));
    }
    m_scrollow->setContentSize(QSizeF(kInitiateTile * n, kInitiateBarHeight));
    // Gives the field the space beside the strip, which also ends the held width when people are
    // removed. On a screen 390 wide, going from seven ids to six leaves a strip of 276, so the
    // field runs from 286 to 390 and is wider than 80 again for the next call.
    if (Geometry::frame(m_scrollow).width() < width - 80) {
        field.setLeft(Geometry::frame(m_scrollow).right() + 10);
        field.setRight(width);
    }
    Geometry::setFrame(m_searchTextFiled, field);
}

// Removes one person by position in m_sameArray. The range check also takes the -1 that a tap
// passes for an id no longer chosen.
void TOInitiateGroupViewController::clickToImageView(int index)
{
    if (index < 0 || index >= m_sameArray.size())
        return;
    m_sameArray.removeAt(index);
    if (m_assignmentTableView)
        m_assignmentTableView->reloadData();
    changeTextFiledFrame(m_sameArray);
    Redisplaybutton(m_sameArray);
}

// Writes just the string of the current mode and leaves the other as it was. Ids tapped as 7 and
// then 3 give "7,3". The choice stays in place afterwards, so confirming again yields the same
// text.
void TOInitiateGroupViewController::clickToselect()
{
    if (m_sameArray.isEmpty())
        return;
    if (isManagerMode())
        m_userIdString = m_sameArray.join(QLatin1Char(','));
    else
        m_urlString = m_sameArray.join(QLatin1Char(','));
}

void TOInitiateGroupViewController::removeResultsTable()
{
    if (m_anotherTableView) {
        m_anotherTableView->hide();
        m_anotherTableView->deleteLater();
        // A QPointer turns null only when the object is really destroyed, which deleteLater puts
        // off. Without this line the next keystroke could find the dying table and fill it instead
        // of making a new one.
        m_anotherTableView = nullptr;
    }
    if (m_assignmentTableView) {
        m_assignmentTableView->raise();
        // Marks may have changed while the result list lay on top, so the rows are drawn again.
        m_assignmentTableView->reloadData();
    }
}

// Runs on each edit of the search text. The result table is made on the first character, kept
// between keystrokes and removed when the field becomes empty; its frame is copied from the main
// table, which must exist by then.
void TOInitiateGroupViewController::textFieldChanged(TextField* field)
{
    const QString text = field->text();
    if (text.isEmpty()) {
        removeResultsTable();
        return;
    }
    if (!m_anotherTableView) {
        m_anotherTableView = new TableView(TableViewStyle::Plain, view());
        m_anotherTableView->setObjectName(QStringLiteral("initiateResults"));
        Geometry::setFrame(m_anotherTableView, Geometry::frame(m_assignmentTableView));
        Geometry::setBackgroundColor(m_anotherTableView, kInitiateGrey);
        auto* footer = new QWidget;
        Geometry::setBackgroundColor(footer, Qt::white);
        m_anotherTableView->setTableFooterView(footer);
        m_anotherTableView->setDataSource(this);
        m_anotherTableView->setDelegate(this);
    }
    m_anotherTableView->show();
    m_anotherTableView->raise();
    // The results are collected afresh for each text, not narrowed down from the last ones, so
    // deleting a character brings people back.
    m_stringArray.clear();
    if (isManagerMode()) {
        for (const auto& member : std::as_const(groupMessage)) {
            // A match may sit anywhere in the name but has to agree in case: "an" finds "Dan" but
            // not "Anna". Manager results follow the order of groupMessage, the friend results
            // below follow the sections.
            if (member && member->name.contains(text, Qt::CaseSensitive))
                m_stringArray.append(Entry{member, nullptr});
        }
    } else {
        for (const QString& letter : std::as_const(m_assionArray)) {
            for (const Entry& entry : m_firstLetterDic[letter]) {
                if (entry.name().contains(text, Qt::CaseSensitive))
                    m_stringArray.append(entry);
            }
        }
    }
    m_anotherTableView->reloadData();
}

int TOInitiateGroupViewController::numberOfSectionsInTableView(TableView* tableView)
{
    // The result table reports one section even when nothing matches.
    return tableView == m_assignmentTableView ? int(m_assionArray.size()) : 1;
}

int TOInitiateGroupViewController::tableViewNumberOfRowsInSection(TableView* tableView, int section)
{
    // value() gives an empty key and then an empty list for a section out of range, so the answer
    // is 0 rows instead of a failed access.
    if (tableView == m_assignmentTableView)
        return int(m_firstLetterDic.value(m_assionArray.value(section)).size());
    return int(m_stringArray.size());
}

TableViewCell* TOInitiateGroupViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                             const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<TOInitiateGroupTableViewCell*>(tableView->dequeueReusableCell(kInitiateCellId));
    // Only the main table registers a cell factory, so for the result table a cell may have to be
    // made here.
    if (!cell)
        cell = new TOInitiateGroupTableViewCell(kInitiateCellId);
    Entry entry;
    if (tableView == m_assignmentTableView) {
        entry = m_firstLetterDic.value(m_assionArray.value(indexPath.section)).value(indexPath.row);
        // The main list shows a member's role. The result list below passes the same member to
        // setFriendModel, which hides it.
        if (entry.member)
            cell->setGroupModel(entry.member);
        else
            cell->setFriendModel(entry.person);
    } else {
        entry = m_stringArray.value(indexPath.row);
        if (entry.member)
            cell->setFriendModel(entry.member);
        else
            cell->setFriendModel(entry.person);
    }
    // Set for chosen and unchosen rows alike, since a reused cell still carries the mark of its
    // last person.
    cell->setChosen(m_sameArray.contains(entry.identifier()));
    return cell;
}

double TOInitiateGroupViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 55;
}

double TOInitiateGroupViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return 20;
}

QWidget* TOInitiateGroupViewController::tableViewViewForHeaderInSection(TableView* tableView, int section)
{
    auto* header = new QWidget;
    Geometry::setFrame(header, QRectF(0, 0, Screen::bounds().width(), 20));
    Geometry::setBackgroundColor(header, kInitiateGrey);
    // The result table has no letters, so its header is a plain grey band of the same height.
    if (tableView != m_assignmentTableView)
        return header;
    auto* letter = new Label(header);
    letter->setFont(Fonts::systemFont(14));
    letter->setTextColor(QColor(0, 0, 0, 153));
    letter->setText(m_assionArray.value(section));
    Geometry::setFrame(letter, QRectF(10, 4, 100, 14));
    return header;
}

// Toggles the tapped person and then brings the button, the strip and the tables into line with
// m_sameArray. A refused choice returns before any of that.
void TOInitiateGroupViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    const bool results = tableView != m_assignmentTableView;
    const Entry entry = results ? m_stringArray.value(indexPath.row)
                                : m_firstLetterDic.value(m_assionArray.value(indexPath.section)).value(indexPath.row);
    const QString id = entry.identifier();
    // A row out of range yields an empty Entry and so an empty id, which must not enter the
    // choice.
    if (id.isEmpty())
        return;
    // Tested before the limit, so with three managers chosen a tap on one of them still removes
    // it, while a tap on a fourth person only brings up the alert.
    if (m_sameArray.contains(id)) {
        m_sameArray.removeAll(id);
    } else if (isManagerMode() && m_sameArray.size() >= kMaxManagers) {
        auto* alert = new AlertView(AppLocalizedString(QStringLiteral("温馨提示")),
                                    AppLocalizedString(QStringLiteral("群管理最多选择3个人")), nullptr,
                                    AppLocalizedString(QStringLiteral("确定")));
        alert->show();
        return;
    } else {
        m_sameArray.append(id);
    }
    Redisplaybutton(m_sameArray);
    changeTextFiledFrame(m_sameArray);
    // A tap on a result ends the search. The call comes from the very table being removed, which
    // works because removeResultsTable defers the deletion.
    if (results) {
        m_searchTextFiled->setText(QString());
        removeResultsTable();
    }
    if (m_assignmentTableView)
        m_assignmentTableView->reloadData();
}

// Both tables use this object as delegate, so dragging either one puts the keyboard away.
void TOInitiateGroupViewController::scrollViewWillBeginDragging(ScrollView*)
{
    Responder::endEditing(view());
}

void TOInitiateGroupViewController::textFieldDidBeginEditing(TextField& field)
{
    field.setReturnKeyType(KeyInput::ReturnKeyType::Google);
    // The icon comes back through viewWillAppear, or through changeTextFiledFrame when nobody is
    // chosen; the end of editing alone does not restore it.
    if (m_searchImageView)
        m_searchImageView->hide();
}

bool TOInitiateGroupViewController::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

void TOInitiateGroupViewController::textFieldDidEndEditing(TextField& field)
{
    field.resignFirstResponder();
}
