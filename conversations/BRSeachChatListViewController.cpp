#include "conversations/BRSeachChatListViewController.h"

#include "app/AppLocalizedString.h"
#include "app/BRDevice.h"
#include "conversations/TOMessageCell.h"
#include "messaging/TOMessageListModel.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/kernel/View.h"

BRSeachChatListViewController::BRSeachChatListViewController(QObject* parent) : ViewController(parent) {}

void BRSeachChatListViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    Geometry::setBackgroundColor(view(), Qt::white);
    m_dataSource.clear();
    makeUI();
}

void BRSeachChatListViewController::makeUI()
{
    const double h = BRDevice::currentDevice().statusBarHeight();
    const QRectF screen = Geometry::bounds(view());
    const double W = screen.width();
    const double H = screen.height();

    auto* nav = new View(view());
    nav->setObjectName(QStringLiteral("searchHeader"));
    Geometry::setFrame(nav, QRectF(0, h, W, 44));
    m_navView = nav;
    auto* icon = new ImageView(Images::named(QStringLiteral("icon_sessionlist_search")), nav);
    Geometry::setFrame(icon, QRectF(19, 11, 21, 21));

    auto* cancel = new Button(ButtonType::Custom, nav);
    cancel->setObjectName(QStringLiteral("searchCancel"));
    Geometry::setFrame(cancel, QRectF(W - 60, 11, 40, 21));
    cancel->titleLabel()->setFont(Fonts::font(QStringLiteral("PingFangSC-Regular"), 15));
    cancel->setTitle(AppLocalizedString(QStringLiteral("取消")));
    cancel->setTitleColor(QColor(151, 223, 234));
    cancel->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { onCancelClick(); }, this);

    auto* field = new TextField(nav);
    field->setObjectName(QStringLiteral("searchField"));
    Geometry::setFrame(field, QRectF(45, 7, W - 110, 30));
    field->setPlaceholder(AppLocalizedString(QStringLiteral("请输入搜索内容...")));
    field->setBorderStyle(TextField::BorderStyle::None);
    QObject::connect(field, &QLineEdit::textChanged, this, [this] { textFieldDidChange(); });
    m_textField = field;

    auto* line = new View(nav);
    line->setBackgroundColor(QColor(228, 228, 228));
    Geometry::setFrame(line, QRectF(0, 43.5, W, 0.5));

    auto* table = new TableView(QRectF(0, h + 45, W, H - h - 45), TableViewStyle::Plain, view());
    table->setObjectName(QStringLiteral("searchTable"));
    table->setDataSource(this);
    table->setDelegate(this);
    table->setShowsVerticalScrollIndicator(false);
    table->registerClass<ToMessageGroupCell>(QStringLiteral("Cell"));
    table->show();
    m_tableview = table;
    nav->show();
    field->becomeFirstResponder();
}

void BRSeachChatListViewController::textFieldDidChange()
{
    m_dataSource.clear();
    const QString typed = m_textField ? m_textField->text() : QString();
    if (!typed.isEmpty()) {
        for (const auto& row : fromData)
            if (row && row->name.contains(typed, Qt::CaseSensitive))
                m_dataSource.append(row);
    }
    if (m_tableview)
        m_tableview->reloadData();
}

void BRSeachChatListViewController::onCancelClick()
{
    dismissViewController(false);
}

int BRSeachChatListViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_dataSource.size());
}

double BRSeachChatListViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 66;
}

TableViewCell* BRSeachChatListViewController::tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<ToMessageGroupCell*>(table->dequeueReusableCell(QStringLiteral("Cell")));
    if (!cell)
        cell = new ToMessageGroupCell;
    if (indexPath.row >= m_dataSource.size())
        return cell;
    const auto row = m_dataSource.at(indexPath.row);
    if (row && Values::integerValue(row->fromType) == 2)
        cell->setStoredMembersOfGroup(row->destId);
    cell->setMessageList(row);
    return cell;
}

void BRSeachChatListViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    if (indexPath.row >= m_dataSource.size())
        return;
    const auto row = m_dataSource.at(indexPath.row);
    const auto block = Block;
    dismissViewController(false);
    if (block)
        block(row);
}
