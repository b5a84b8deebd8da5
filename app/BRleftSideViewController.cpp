#include "app/BRleftSideViewController.h"

#include "app/AppLocalizedString.h"
#include "app/BRDevice.h"
#include "app/BRSideBarTableViewCell.h"
#include "app/RCDNavigationViewController.h"
#include "contacts/TOContactsViewController.h"
#include "conversations/TOMessageViewController.h"
#include "discover/BRDiscoveryViewController.h"
#include "net/TOAccountModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/controllers/DrawerController.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Screen.h"
#include "profile/TOMyViewController.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QUrl>

namespace {

const QString kUnreadCountNotification = QStringLiteral("NOTIFICATION_UNREADCOUNT_MESSAGE");
const QString kCellIdentifier = QStringLiteral("BRSideBarTableViewCell");
constexpr qint64 kMutedUnreadMarker = 10086;

// The destinations by their class names.
ViewController* makeScreen(const QString& className)
{
    if (className == QLatin1String("TOMessageViewController"))
        return new TOMessageViewController;
    if (className == QLatin1String("TOContactsViewController"))
        return new TOContactsViewController;
    if (className == QLatin1String("BRDiscoveryViewController"))
        return new BRDiscoveryViewController;
    if (className == QLatin1String("TOMyViewController"))
        return new TOMyViewController;
    return nullptr;
}

}  // namespace

BRleftSideViewController::BRleftSideViewController(QObject* parent) : ViewController(parent) {}

BRleftSideViewController::~BRleftSideViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this, kUnreadCountNotification);
}

QString BRleftSideViewController::badgeText(qint64 unread)
{
    if (unread == 0 || unread == kMutedUnreadMarker)
        return QString();
    if (unread >= 100)
        return QStringLiteral("99+");
    return QString::number(unread);
}

QList<RCDNavigationViewController*> BRleftSideViewController::controllers() const
{
    QList<RCDNavigationViewController*> list;
    for (const auto& controller : m_controllers)
        list.append(controller.data());
    return list;
}

void BRleftSideViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    makeUI();
    Geometry::setBackgroundColor(view(), Qt::white);
    m_controllers.clear();
    m_dataSource.clear();
    loadData();
    initData();
    UserDefaults::standard().setBool(true, QStringLiteral("isMainVC"));
    NotificationCenter::defaultCenter().addObserver(this, kUnreadCountNotification,
                                                    [this](const Notification&) { RefreshUnReadMessageCount(); });
}

void BRleftSideViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (m_tableview)
        loadData();
}

void BRleftSideViewController::makeUI()
{
    auto* table = new TableView(QRectF(0, 0, kMenuWidth, Screen::bounds().height()), TableViewStyle::Plain, view());
    table->setObjectName(QStringLiteral("menuTable"));
    table->setDelegate(this);
    table->setDataSource(this);
    table->setBounces(false);
    table->setScrollEnabled(false);
    table->setShowsVerticalScrollIndicator(false);
    table->setShowsHorizontalScrollIndicator(false);
    Geometry::setBackgroundColor(table, Qt::white);
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table->registerClass<BRSideBarTableViewCell>(kCellIdentifier);
    table->setTableFooterView(new QWidget);
    table->show();
    m_tableview = table;
}

void BRleftSideViewController::loadData()
{
    // A muted conversation counts nothing, as on the conversation list's tab: its marker would
    // add 10086 and turn one unread message elsewhere into "99+".
    qint64 unread = 0;
    if (auto store = TOSQDBMessageDataModel::sharedInstance())
        unread = store->unreadSumWithoutMuted();
    m_badgeValueData = {badgeText(unread), QString(), QString(), QString(), QString()};
    m_dataSource = {
        {AppLocalizedString(QStringLiteral("消息")), QStringLiteral("chat"), QStringLiteral("TOMessageViewController")},
        {AppLocalizedString(QStringLiteral("联系人")), QStringLiteral("Contact person"),
         QStringLiteral("TOContactsViewController")},
        {AppLocalizedString(QStringLiteral("发现")), QStringLiteral("Find"), QStringLiteral("BRDiscoveryViewController")},
        {AppLocalizedString(QStringLiteral("设置")), QStringLiteral("setting"), QStringLiteral("TOMyViewController")},
    };
    if (m_tableview)
        m_tableview->reloadData();
}

void BRleftSideViewController::initData()
{
    for (const QStringList& entry : std::as_const(m_dataSource)) {
        ViewController* screen = makeScreen(entry.value(2));
        // The menu keeps its destinations (the drawer only shows them).
        m_controllers.append(screen ? new RCDNavigationViewController(screen, this) : nullptr);
    }
}

void BRleftSideViewController::RefreshUnReadMessageCount()
{
    m_isShowRefreshAnimation = false;
    loadData();
}

int BRleftSideViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_dataSource.size());
}

TableViewCell* BRleftSideViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    auto* cell = qobject_cast<BRSideBarTableViewCell*>(tableView->dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell = new BRSideBarTableViewCell;
    cell->setBadgeValue(m_badgeValueData.value(indexPath.row));
    cell->setData(m_dataSource.value(indexPath.row));
    return cell;
}

double BRleftSideViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 56;
}

double BRleftSideViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return kHeaderHeight;
}

double BRleftSideViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return 0.1;
}

QWidget* BRleftSideViewController::tableViewViewForHeaderInSection(TableView*, int section)
{
    auto* header = new QWidget;
    if (section != 0)
        return header;
    header->setObjectName(QStringLiteral("menuHeader"));
    Geometry::setBackgroundColor(header, Qt::white);
    Geometry::setFrame(header, QRectF(0, BRDevice::currentDevice().statusBarHeight(), kMenuWidth, kHeaderHeight));
    const TOAccountModel me = TOAccountModel::myself();

    auto* picture = new ImageView(header);
    picture->setObjectName(QStringLiteral("headImageView"));
    Geometry::setFrame(picture, QRectF(90, 40, 100, 100));
    Geometry::setCornerRadius(picture, 50);
    Geometry::setUserInteractionEnabled(picture, true);
    picture->setImageWithURL(QUrl(me.headUrl), Images::named(QStringLiteral("my_placeholder_image")));

    auto* name = new Label(header);
    name->setObjectName(QStringLiteral("nameLabel"));
    Geometry::setFrame(name, QRectF(10, 150, 260, 21));
    name->setTextAlignment(TextAlignment::Center);
    name->setFont(Fonts::font(QStringLiteral("PingFangSC-Regular"), 15));
    name->setText(me.name);

    auto* line = new QWidget(header);
    Geometry::setFrame(line, QRectF(0, 175.4, kMenuWidth, 1));
    Geometry::setBackgroundColor(line, Color::rgb(224, 224, 224));
    return header;
}

void BRleftSideViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView*, TableViewCell* cell,
                                                                         const IndexPath& indexPath)
{
    const int rows = int(m_dataSource.size());
    if (m_isShowRefreshAnimation) {
        // Rows spring in from the left, later rows from further away.
        const double from = rows > 0 ? double(indexPath.row) / rows * -560.0 : 0.0;
        const double shift = from - kMenuWidth / 2;
        const Animation::Easing spring = Animation::spring(0.5, 10);
        QPointer<TableViewCell> target(cell);
        Geometry::setTransform(cell, QTransform::fromTranslate(shift, 0));
        Animation::run(cell, 600, [target, shift, spring](double t) {
            if (target)
                Geometry::setTransform(target, QTransform::fromTranslate(shift * (1.0 - spring(t)), 0));
        }, [target](bool) {
            if (target)
                Geometry::setTransform(target, QTransform());
        }, 0, Animation::Curve::Linear);
    } else {
        Geometry::setTransform(cell, QTransform());
        if (indexPath.row == rows - 1)
            m_isShowRefreshAnimation = true;
    }
}

void BRleftSideViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    if (m_controllers.size() != m_dataSource.size())
        return;
    const int row = indexPath.row;
    if (row < 0 || row >= m_controllers.size() || !m_controllers.at(row))
        return;
    if (row == 0)
        NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_STOPLEFTITEM_ANIMATION"));
    UserDefaults::standard().setBool(row == 0, QStringLiteral("isMainVC"));
    UserDefaults::standard().synchronize();
    if (DrawerController* drawer = drawerController())
        drawer->setCenterViewController(m_controllers.at(row), true);
}
