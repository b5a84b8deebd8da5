/*
 * Shows a fixed list of entries in a table and pushes the matching screen on a tap. The section
 * number is the link between the parts: it indexes the entry array when a cell is filled and picks
 * the case when a row is chosen. The unread count lives in the user defaults, not in the
 * controller. A notification only reloads the table, and filling the first row then reads the
 * count into a single badge button that moves between reused cells.
 */
#include "discover/BRDiscoveryViewController.h"

#include "app/AppLocalizedString.h"
#include "app/XRBadgeButton.h"
#include "discover/BRNearbyViewController.h"
#include "discover/BRScanningViewController.h"
#include "discover/BRShakeViewController.h"
#include "moments/BRFriendFieldViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/DrawerController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Label.h"

namespace {

// Read whenever the first row is filled and set to 0 when its feed is opened; both places must use
// the same key.
const QString kDiscoveryCountKey = QStringLiteral("BRUnReadMessageCount");

// The icon is an image name decoded as Latin-1, so it has to stay plain ASCII; the text is a UTF-8
// key that goes through localization.
struct DiscoveryEntry {
    const char* icon;
    const char* text;
};

// Order matters: the position is the section number, and the switch in the selection handler
// relies on it. A new entry also needs the section count, the clamp in the cell method and that
// switch changed.
const DiscoveryEntry kDiscoveryEntries[] = {
    {"discovery_friend_field", "Brisel友圈"},
    {"discovery_shake", "摇一摇"},
    {"discovery_nearby", "附近的人"},
    {"discovery_qrcode", "扫一扫"},
};

}  // namespace

BRDiscoveryViewController::BRDiscoveryViewController(QObject* parent) : ViewController(parent) {}

BRDiscoveryViewController::~BRDiscoveryViewController()
{
    // The registered callback captures this, so it must be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void BRDiscoveryViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("发现")));
    view()->setAutoFillBackground(true);
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, QColor(243, 246, 247));
    view()->setPalette(palette);

    m_tableView = new TableView(TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("discoveryTable"));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setRowHeight(60);
    m_tableView->setTableFooterView(new QWidget);
    auto* header = new QWidget;
    Geometry::setFrame(header, QRectF(0, 0, view()->width(), 10));
    m_tableView->setTableHeaderView(header);
    Geometry::setFrame(m_tableView, QRectF(QPointF(0, 0), view()->size()));

    // Needs no payload: the reload fills the cells again, and that reads the stored count.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("BRFieldHasNewMessageNotification"),
                                                    [this](const Notification&) { hasNew(); });

    const QString language = UserDefaults::standard().stringForKey(QStringLiteral("appLanguage"));
    static const QStringList kTabShellLanguages = {QStringLiteral("zh-Hans"), QStringLiteral("ko"),
                                                   QStringLiteral("zh-Hant-HK"), QStringLiteral("zh-Hant"),
                                                   QStringLiteral("ja")};
    // Compared as whole strings, so an empty or longer tag such as "zh-Hans-CN" also gets the menu
    // button. The check runs once per view load; a later language change leaves the button as it
    // is.
    if (!kTabShellLanguages.contains(language)) {
        auto* menu = new BarButtonItem(Images::named(QStringLiteral("menu_Icon")), BarButtonItem::Style::Plain,
                                       [this](BarButtonItem&) { returnButtonOnClick(); });
        menu->setObjectName(QStringLiteral("discoveryMenu"));
        navigationItem()->setLeftBarButtonItem(menu);
    }
}

void BRDiscoveryViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    if (m_tableView)
        Geometry::setFrame(m_tableView, QRectF(QPointF(0, 0), view()->size()));
}

int BRDiscoveryViewController::numberOfSectionsInTableView(TableView*)
{
    return 4;
}

int BRDiscoveryViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return 1;
}

double BRDiscoveryViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

TableViewCell* BRDiscoveryViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                         const IndexPath& indexPath)
{
    // All rows share one identifier, so a cell may come back for a different section. Icon, text
    // and badge are therefore set on each pass, while style and accessory are set only on
    // creation.
    const QString identifier = QStringLiteral("BRFFCell");
    TableViewCell* cell = tableView->dequeueReusableCell(identifier);
    if (!cell) {
        cell = new TableViewCell(TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        // Made at most once while the button lives. In a view 375 wide it spans x 315 to 339,
        // leaving 36 points on the right for the disclosure indicator.
        if (indexPath.section == 0 && !m_badgeButton) {
            m_badgeButton = new XRBadgeButton(QRectF(view()->width() - 60, 15, 24, 24), cell);
            m_badgeButton->setObjectName(QStringLiteral("discoveryBadge"));
        }
    }
    // Keeps the array index in range: section 7 would show the last entry.
    const int section = std::clamp(indexPath.section, 0, 3);
    const DiscoveryEntry& entry = kDiscoveryEntries[section];
    cell->imageView()->setImage(Images::named(QString::fromLatin1(entry.icon)));
    cell->textLabel()->setText(AppLocalizedString(QString::fromUtf8(entry.text)));
    // The badge belongs to the moments row; a reused cell of another row does not show it.
    if (m_badgeButton) {
        // Detaching does not delete the button, so the same one can be attached again when the
        // first section is next filled.
        if (m_badgeButton->parentWidget() == cell && section != 0)
            m_badgeButton->setParent(nullptr);
        if (section == 0 && m_badgeButton->parentWidget() != cell) {
            m_badgeButton->setParent(cell);
            // Qt hides a widget when its parent changes, so it has to be shown again.
            m_badgeButton->show();
        }
        if (section == 0) {
            // Puts the badge above sibling views of the cell that would otherwise cover it.
            m_badgeButton->raise();
            m_badgeButton->setBadgeValue(
                QString::number(UserDefaults::standard().integerForKey(kDiscoveryCountKey)));
        }
    }
    return cell;
}

void BRDiscoveryViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    NavigationController* navigation = navigationController();
    // Without a navigation controller the tap does nothing, and the unread count is kept.
    if (!navigation)
        return;
    switch (indexPath.section) {
    case 0: {
        navigation->pushViewController(new BRFriendFieldViewController, true);
        // Clearing the badge alone would not last, as the next fill of the row reads this stored
        // value again.
        UserDefaults::standard().setInteger(0, kDiscoveryCountKey);
        const QString zero = QString::number(0);
        if (m_badgeButton)
            m_badgeButton->setBadgeValue(zero);
        // The count is sent as the string "0", not as a number, so observers have to read text.
        NotificationCenter::defaultCenter().post(QStringLiteral("DiscoveryBadgeNumber"), zero);
        break;
    }
    case 1: navigation->pushViewController(new BRShakeViewController, true); break;
    case 2: navigation->pushViewController(new BRNearbyViewController, true); break;
    case 3: navigation->pushViewController(new BRScanningViewController, false); break;
    // Unlike the cell method, which clamps, a section outside 0 to 3 is ignored here.
    default: break;
    }
}

void BRDiscoveryViewController::hasNew()
{
    if (m_tableView)
        m_tableView->reloadData();
}

void BRDiscoveryViewController::returnButtonOnClick()
{
    if (DrawerController* drawer = drawerController())
        drawer->toggleDrawerSide(DrawerController::Side::Left, true);
}
