#include "redpackets/ReceivedRedPacket.h"

#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "redpackets/CoinTabs.h"
#include "redpackets/RedPacketHistoryCell.h"

namespace {

const QString kReceivedCellId = QStringLiteral("RedPacketHistoryId");

}  // namespace

ReceivedRedPacket::ReceivedRedPacket(QObject* parent) : BaseViewController(parent) {}

void ReceivedRedPacket::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("收到的红包"));
    setBtns();
}

void ReceivedRedPacket::setBtns()
{
    QWidget* root = view();
    Geometry::setBackgroundColor(root, QColor(242, 242, 242));
    const double width = Geometry::bounds(root).width();
    const CoinTabs::Tabs tabs =
        CoinTabs::make(root, width, this, [this] { uBiBtnClick(); }, [this] { tongBiBtnClick(); });
    m_uBiBtn = tabs.uBi;
    m_tongBiBtn = tabs.tongBi;
    m_signView = tabs.sign;
    chooseCoin(1);

    // The avatar's place, round and empty: the page shows no user.
    auto* avatar = new ImageView(root);
    avatar->setObjectName(QStringLiteral("headImage"));
    avatar->setCornerRadius(30);
    avatar->setClipsToBounds(true);
    Geometry::setFrame(avatar, QRectF((width - 60) / 2, 70, 60, 60));
    m_headImage = avatar;
    const auto centred = [&](const QString& text, const QFont& font, double y, double height) {
        auto* label = new Label(text, root);
        label->setFont(font);
        label->setTextAlignment(TextAlignment::Center);
        Geometry::setFrame(label, QRectF(0, y, width, height));
        return label;
    };
    centred(QStringLiteral("%1共收到").arg(QString()), Fonts::systemFont(14), 140, 18);
    m_amount = new Label(QStringLiteral("666"), root);
    m_amount->setObjectName(QStringLiteral("amountLabel"));
    m_amount->setFont(Fonts::boldSystemFont(40));
    const QSizeF amountSize = m_amount->intrinsicContentSize();
    Geometry::setFrame(m_amount, QRectF((width - amountSize.width()) / 2, 168, amountSize.width(), 48));
    m_coin = new Label(m_moneyType == 1 ? QStringLiteral("U币") : QStringLiteral("通币"), root);
    m_coin->setObjectName(QStringLiteral("coinLabel"));
    m_coin->setFont(Fonts::systemFont(14));
    Geometry::setFrame(m_coin, QRectF((width + amountSize.width()) / 2, 183, 40, 18));
    m_count = centred(QStringLiteral("共收到%1个红包").arg(QStringLiteral("151")), Fonts::systemFont(14), 231, 18);
    m_count->setObjectName(QStringLiteral("countLabel"));
    setTableViewsWithY(231 + 18 + 20);
}

void ReceivedRedPacket::chooseCoin(int type)
{
    m_moneyType = type;
    const double width = Geometry::bounds(view()).width();
    CoinTabs::choose(m_uBiBtn, m_tongBiBtn, m_signView, type, width);
}

void ReceivedRedPacket::uBiBtnClick()
{
    chooseCoin(1);
}

void ReceivedRedPacket::tongBiBtnClick()
{
    chooseCoin(2);
}

void ReceivedRedPacket::setTableViewsWithY(double y)
{
    const QRectF bounds = Geometry::bounds(view());
    m_tableView = new TableView(QRectF(0, y, bounds.width(), bounds.height() - y), TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("receivedTable"));
    m_tableView->registerCellFactory(kReceivedCellId, [] { return new RedPacketHistoryCell; });
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->reloadData();
}

int ReceivedRedPacket::tableViewNumberOfRowsInSection(TableView*, int)
{
    return 10;
}

TableViewCell* ReceivedRedPacket::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath&)
{
    auto* cell = tableView->dequeueReusableCell(kReceivedCellId);
    return cell ? cell : new RedPacketHistoryCell;
}

double ReceivedRedPacket::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

double ReceivedRedPacket::tableViewHeightForFooterInSection(TableView*, int)
{
    return 1;
}
