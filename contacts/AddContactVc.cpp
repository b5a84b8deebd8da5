/*
 * Builds a fixed page of frames and turns taps on it into navigation. viewDidLoad first fills the
 * data model from the stored sessions, then sercchView lays out the page once from the view's
 * width at that moment. A tap on the header goes to onSeachClick, which presents a screen; a tap
 * on a row goes through toAddfriend, which reads the row's tag, to toAddfriendAtTag, which pushes
 * one.
 */
#include "contacts/AddContactVc.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOAddPeopleViewController.h"
#include "contacts/TOSearchPeopleViewController.h"
#include "conversations/Model.h"
#include "discover/BRScanningViewController.h"
#include "net/TOAccountModel.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBMessageDataModel.h"

namespace {
// The row height also fixes the block height in sercchView, which is written there as a plain
// number, so the two change together.
constexpr double kAddContactHeaderHeight = 53;
constexpr double kAddContactRowHeight = 55;
}  // namespace

AddContactVc::AddContactVc(QObject* parent) : BaseViewController(parent) {}

void AddContactVc::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Created before the query because the stored sessions are appended to it; as a child of this
    // screen it is deleted with it.
    m_dataModel = new Model(this);
    const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromSessionAllList();
    if (!rows.isEmpty())
        m_dataModel->mutableDataSourceArray().append(rows);
    sercchView();
    setTitle(AppLocalizedString(QStringLiteral("添加新朋友")));
}

// Creates new widgets on each call and removes none, so it is meant to run once, from viewDidLoad.
// Children are placed in their parent's coordinates.
void AddContactVc::sercchView()
{
    QWidget* root = view();
    const double width = Geometry::bounds(root).width();

    auto* header = new QWidget(root);
    header->setObjectName(QStringLiteral("addContactSearchHeader"));
    Geometry::setFrame(header, QRectF(0, 0, width, kAddContactHeaderHeight));
    auto* box = new QWidget(header);
    Geometry::setBackgroundColor(box, Qt::white);
    Geometry::setCornerRadius(box, 16);
    // Centred in the header: (53 - 32) / 2 = 10.5 above and below, with 10 left free at each side.
    // The radius of 16 is half the height, which makes the ends round.
    Geometry::setFrame(box, QRectF(10, (kAddContactHeaderHeight - 32) / 2, width - 20, 32));
    auto* hint = new Label(box);
    hint->setObjectName(QStringLiteral("addContactSearchHint"));
    hint->setText(AppLocalizedString(QStringLiteral("搜索TA...")));
    hint->setFont(Fonts::font(QStringLiteral("PingFangSC-Regular"), 12));
    hint->setTextColor(QColor(199, 199, 199));
    const QSizeF hintSize = hint->sizeThatFits(QSizeF(width, 32));
    // Relative to the box, whose width is width - 20. With a view 375 wide and a hint 60 wide, the
    // left edge is (355 - 60) / 2 = 147.5.
    const QRectF hintFrame((width - 20 - hintSize.width()) / 2, (32 - hintSize.height()) / 2, hintSize.width(),
                           hintSize.height());
    Geometry::setFrame(hint, hintFrame);
    const QImage magnifier = Images::named(QStringLiteral("search"));
    auto* icon = new ImageView(magnifier, box);
    const QSizeF iconSize = Images::size(magnifier);
    // The icon ends where the hint begins and shares its vertical centre, so the hint must be
    // measured first. Only the hint is centred; the icon hangs to its left.
    Geometry::setFrame(icon, QRectF(hintFrame.left() - iconSize.width(), hintFrame.center().y() - iconSize.height() / 2,
                                    iconSize.width(), iconSize.height()));
    // The gesture sits on the whole header, so a tap beside the box opens the search too.
    new TapGesture(header, [this](GestureRecognizer&) { onSeachClick(); });

    m_accountLabel = new Label(root);
    m_accountLabel->setObjectName(QStringLiteral("addContactAccount"));
    m_accountLabel->setText(QStringLiteral("%1:%2").arg(AppLocalizedString(QStringLiteral("我的用户名")),
                                                        TOAccountModel::myself().account));
    m_accountLabel->setFont(Fonts::systemFont(12));
    m_accountLabel->setTextColor(QColor(51, 51, 51));
    const QSizeF accountSize = m_accountLabel->sizeThatFits(QSizeF(width, 100));
    // Starts at y = 63, which leaves 37 points before the row block at 100.
    Geometry::setFrame(m_accountLabel, QRectF((width - accountSize.width()) / 2, kAddContactHeaderHeight + 10,
                                              accountSize.width(), accountSize.height()));

    auto* block = new QWidget(root);
    block->setObjectName(QStringLiteral("addContactRows"));
    Geometry::setBackgroundColor(block, Qt::white);
    // 111 is two rows of 55 plus 1; a third row would need a taller block.
    Geometry::setFrame(block, QRectF(0, 100, width, 111));
    // Each pair is a title and an image name. The position in this list becomes the row's tag, so
    // a reordering must be matched in toAddfriendAtTag.
    const QList<std::pair<QString, QString>> rows{{QStringLiteral("通讯录导入好友"), QStringLiteral("contacts_into_friends")},
                                                  {QStringLiteral("扫描二维码名片"), QStringLiteral("scanning")}};
    for (int i = 0; i < rows.size(); ++i) {
        auto* row = new QWidget(block);
        row->setObjectName(QStringLiteral("addContactRow%1").arg(i));
        row->setProperty("tag", i);
        Geometry::setFrame(row, QRectF(0, kAddContactRowHeight * i, width, kAddContactRowHeight));
        auto* rowIcon = new ImageView(Images::named(rows.at(i).second), row);
        Geometry::setFrame(rowIcon, QRectF(10, (kAddContactRowHeight - 34) / 2, 34, 34));
        auto* label = new Label(row);
        label->setText(AppLocalizedString(rows.at(i).first));
        label->setFont(Fonts::systemFont(15));
        label->setTextColor(QColor(51, 51, 51));
        const QSizeF labelSize = label->sizeThatFits(QSizeF(width, 55));
        // The text starts at 59: the icon's left margin of 10, its width of 34 and a gap of 15.
        Geometry::setFrame(label, QRectF(10 + 34 + 15, (kAddContactRowHeight - labelSize.height()) / 2,
                                         labelSize.width(), labelSize.height()));
        auto* separator = new QWidget(row);
        Geometry::setBackgroundColor(separator, QColor(242, 242, 242));
        // Lies on the row's last point, y = 54, inside the row, so the next row begins right below
        // it.
        Geometry::setFrame(separator, QRectF(0, kAddContactRowHeight - 1, width, 1));
        const QImage arrowImage = Images::named(QStringLiteral("right_arrow"));
        const QSizeF arrowSize = Images::size(arrowImage);
        auto* arrow = new ImageView(arrowImage, row);
        Geometry::setFrame(arrow, QRectF(width - 20 - arrowSize.width(), (kAddContactRowHeight - arrowSize.height()) / 2,
                                         arrowSize.width(), arrowSize.height()));
        new TapGesture(row, [this](GestureRecognizer& recognizer) { toAddfriend(recognizer); });
    }
}

void AddContactVc::onSeachClick()
{
    // The search gets a navigation controller of its own, so it can be presented even when this
    // screen is in none.
    auto* navigation = new NavigationController(new TOSearchPeopleViewController);
    presentViewController(navigation, true);
}

void AddContactVc::toAddfriend(GestureRecognizer& recognizer)
{
    // A view without the tag property would read as 0 and act as the first row, so each tappable
    // row must set it.
    if (QWidget* row = recognizer.view())
        toAddfriendAtTag(row->property("tag").toInt());
}

void AddContactVc::toAddfriendAtTag(int tag)
{
    // Pushing needs a navigation controller; without one the tap does nothing. Tags other than 0
    // and 1 are ignored as well.
    NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    if (tag == 0) {
        auto* menu = new TOAddPeopleViewController;
        menu->setHidesBottomBarWhenPushed(true);
        navigation->pushViewController(menu, true);
    } else if (tag == 1) {
        navigation->pushViewController(new BRScanningViewController, true);
    }
}
