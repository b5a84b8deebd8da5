#include "moments/BRPhotoDetailViewController.h"
#include "platform/foundation/Values.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/TOShowLoding.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "moments/BRFieldCommentFrame.h"
#include "moments/BRFieldFrameModal.h"
#include "moments/BRFieldManager.h"
#include "moments/FeedScreens.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/Pasteboard.h"
#include "storage/FriendFieldData.h"
#include "storage/TOSQDBContactsDataModel.h"

namespace {

const QColor kDetailBlue(0, 175, 240);

void detailToast(const QVariant& data)
{
    TOShowLoding::sharedInstance().showText(data.toMap().value(QStringLiteral("info")).toString());
}

}  // namespace

BRPhotoDetailViewController::BRPhotoDetailViewController(QObject* parent)
    : BaseViewController(parent)
{
}

BRPhotoDetailViewController::~BRPhotoDetailViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_popupView)
        m_popupView->dismiss();
}

void BRPhotoDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    QWidget* root = view();
    Geometry::setBackgroundColor(root, QColor(244, 244, 244));
    setTitle(AppLocalizedString(QStringLiteral("详情")));
    m_isfriend = !m_contactId.isEmpty() && TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(m_contactId);
    m_replyUserId = QString();

    const double w = Geometry::bounds(root).width();
    auto* headBar = new View(root);
    headBar->setObjectName(QStringLiteral("detailHeadBar"));
    headBar->setBackgroundColor(kDetailBlue);
    headBar->setFrame(QRectF(0, 0, w, 64));
    auto* back = new Button(ButtonType::Custom, headBar);
    back->setImage(Images::named(QStringLiteral("pback")));
    Geometry::setFrame(back, QRectF(16, 34, 16, 16));
    back->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { backAction(); }, this);
    auto* title = new Label(AppLocalizedString(QStringLiteral("详情")), headBar);
    title->setTextColor(Qt::white);
    title->setFont(Fonts::systemFont(16));
    title->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(title, QRectF((w - 120) / 2, 34, 120, 20));

    QPointer<BRPhotoDetailViewController> self(this);
    getOneFieldWithFinishBlock([self] {
        if (self)
            self->createTable();
    });

    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("UIKeyboardWillShowNotification"),
                       [this](const Notification& n) { resetKeyboardFrame(n.userInfo, true); });
    center.addObserver(this, QStringLiteral("UIKeyboardWillHideNotification"),
                       [this](const Notification& n) { resetKeyboardFrame(n.userInfo, false); });
}

void BRPhotoDetailViewController::createTable()
{
    if (m_tableView)
        return;
    m_tableView = new TableView(Geometry::bounds(view()), TableViewStyle::Grouped, view());
    m_tableView->setObjectName(QStringLiteral("detailTable"));
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    // The section's header of height 0 is no band at all, not the grouped table's default gap.
    m_tableView->setSectionHeaderHeight(0);
    Geometry::setBackgroundColor(m_tableView, Qt::white);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
    m_tableView->reloadData();
}

void BRPhotoDetailViewController::getOneFieldWithFinishBlock(std::function<void()> finishBlock)
{
    loadPost(m_feedId, this, std::move(finishBlock));
}

void BRPhotoDetailViewController::loadPost(const QString& feedId, const QPointer<BRPhotoDetailViewController>& screen,
                                           std::function<void()> finishBlock)
{
    BRFieldManager::sharedManager().getFieldDetailWithFeedId(
        feedId, [screen, feedId, finishBlock](int result, const QVariant& data) {
            // Only a post the server confirms is shown and cached; anything else shows the
            // cached copy (an empty post when there is none).
            const QVariantMap post = data.toMap();
            const bool fresh = result == 1 && data.typeId() == QMetaType::QVariantMap
                && !BRFieldMessageModel::textValue(post.value(QStringLiteral("feedId"))).isEmpty();
            if (fresh)
                FriendFieldData::sharedInstance().updateSingleFieldWithFeedId(feedId, post);
            if (screen)
                screen->showPost(fresh ? post : FriendFieldData::sharedInstance().selectFromTableWithFeedId(feedId));
            if (finishBlock)
                finishBlock();
        });
}

void BRPhotoDetailViewController::showPost(const QVariantMap& post)
{
    auto frame = std::make_shared<BRFieldFrameModal>();
    frame->setField(BRFieldMessageModel::modelWithDictionary(post));
    m_feedFrame = frame;
    if (m_tableView)
        m_tableView->reloadData();
}

void BRPhotoDetailViewController::backAction()
{
    popViewController();
}

// --- table ---------------------------------------------------------------------------------

int BRPhotoDetailViewController::firstCommentRow() const
{
    const bool praises = m_feedFrame && m_feedFrame->field() && !m_feedFrame->field()->imFeedPraises.isEmpty();
    return praises ? 3 : 2;
}

int BRPhotoDetailViewController::commentIndexOfRow(int row) const
{
    if (!m_feedFrame || !m_feedFrame->field())
        return -1;
    const int k = row - firstCommentRow();
    return k >= 0 && k < m_feedFrame->field()->imFeedComments.size() ? k : -1;
}

std::shared_ptr<BRFieldCommentFrame> BRPhotoDetailViewController::commentFrameAt(int k)
{
    if (!m_feedFrame || !m_feedFrame->field() || k < 0 || k >= m_feedFrame->field()->imFeedComments.size())
        return nullptr;
    auto frame = std::make_shared<BRFieldCommentFrame>();
    frame->setIndexPathRow(k);
    frame->setController(this);
    frame->setComment(m_feedFrame->field()->imFeedComments.at(k));
    return frame;
}

int BRPhotoDetailViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    if (!m_feedFrame || !m_feedFrame->field())
        return 2;
    return int(m_feedFrame->field()->imFeedComments.size()) + firstCommentRow();
}

TableViewCell* BRPhotoDetailViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                           const IndexPath& indexPath)
{
    if (indexPath.row == 0) {
        BRFieldCell* cell = BRFieldCell::cellWithTableView(tableView, indexPath);
        cell->setIsfriend(m_isfriend);
        cell->setController(this);
        cell->setIndexPath(indexPath);
        cell->setSelectedIndexPath(indexPath);
        cell->setFieldFrame(m_feedFrame);
        cell->setDelegate(this);
        return cell;
    }
    if (indexPath.row == 1) {
        BRFieldPraiseCell* cell = BRFieldPraiseCell::cellWithTableView(tableView);
        cell->setDelegate(this);
        return cell;
    }
    const int k = commentIndexOfRow(indexPath.row);
    if (k < 0) {
        FriendFieldDetailPraiseIconCell* cell = FriendFieldDetailPraiseIconCell::cellWithTableView(tableView);
        cell->setDelegate(this);
        cell->setField(m_feedFrame ? m_feedFrame->field() : nullptr);
        return cell;
    }
    BRFieldCommentCell* cell = BRFieldCommentCell::cellWithTableView(tableView);
    cell->setController(this);
    cell->setCommentAmount(int(m_feedFrame->field()->imFeedComments.size()));
    cell->setCommentFrame(commentFrameAt(k));
    cell->setFeedId(m_feedId);
    cell->setDelegate(this);
    cell->setIndexPath(indexPath);
    return cell;
}

double BRPhotoDetailViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    if (indexPath.row == 0)
        return m_feedFrame ? m_feedFrame->cellHeight : 0;
    if (indexPath.row == 1)
        return 0;
    const int k = commentIndexOfRow(indexPath.row);
    if (k < 0)
        return 89;
    const auto frame = commentFrameAt(k);
    return frame ? frame->cellHeight : 0;
}

double BRPhotoDetailViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return 0;
}

double BRPhotoDetailViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return 10;
}

QWidget* BRPhotoDetailViewController::tableViewViewForHeaderInSection(TableView*, int)
{
    return new QWidget;
}

QWidget* BRPhotoDetailViewController::tableViewViewForFooterInSection(TableView*, int)
{
    auto* footer = new View;
    footer->setBackgroundColor(Qt::white);
    footer->setFrame(QRectF(0, 0, Screen::bounds().width(), 10));
    return footer;
}

void BRPhotoDetailViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    const int k = commentIndexOfRow(indexPath.row);
    if (k < 0)
        return;
    // The row answers any comment, one's own too.
    replyToComment(m_feedFrame->field()->imFeedComments.at(k), indexPath, false);
}

// --- actions -------------------------------------------------------------------------------

void BRPhotoDetailViewController::replyToComment(const BRFeedCommentModel& comment, const IndexPath& indexPath,
                                                 bool refuseOwn)
{
    if (refuseOwn && comment.userId == StringExtension::acquireUserId()) {
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("不能回复自己的评论哦～")));
        return;
    }
    m_selectedFeedId = m_feedFrame && m_feedFrame->field() ? m_feedFrame->field()->feedId : m_feedId;
    if (m_selectedFeedId.isEmpty())
        m_selectedFeedId = m_feedId;
    m_selectedIndexPath = indexPath;
    m_replyUserId = comment.userId;
    showInputView(FeedScreens::replyPlaceholder(comment.userName));
}

void BRPhotoDetailViewController::fieldCommentDidSelectedComment(const std::shared_ptr<BRFieldCommentFrame>& commentFrame,
                                                                 const IndexPath& indexPath, const QString&)
{
    if (commentFrame)
        replyToComment(commentFrame->comment(), indexPath, true);
}

void BRPhotoDetailViewController::fieldDidSelectedCommentButton(Button* button, const QString& userName,
                                                                const QString& feedId, const IndexPath& selectedIndexPath)
{
    m_selectedFeedId = feedId.isEmpty() ? m_feedId : feedId;
    m_selectedIndexPath = selectedIndexPath;
    m_praiseString = AppLocalizedString(QStringLiteral("赞"));
    const QString me = StringExtension::acquireUserId();
    if (m_feedFrame && m_feedFrame->field())
        for (const BRFeedPraiseModel& p : m_feedFrame->field()->imFeedPraises)
            if (p.userId == me)
                m_praiseString = AppLocalizedString(QStringLiteral("取消赞"));
    BRPopupView* menu = FeedScreens::postMenu(QRectF(0, 0, 120, 30), m_praiseString, userName, kPostPopoverTag, this,
                                              view(), &m_popupView);
    if (button && button->tag() == BRFieldCell::kPraiseButtonTag)
        popupView(menu, 0, userName, m_praiseString, QString(), QString());
    else
        popupView(menu, 1, userName, AppLocalizedString(QStringLiteral("评论")), QString(), QString());
}

void BRPhotoDetailViewController::fieldCommentDidLongPressed(BRFieldCommentCell* cell, const IndexPath& indexPath,
                                                             const QString& userId, const QString& text,
                                                             const QString& feedId, const QString& commentId)
{
    m_selectedIndexPath = indexPath;
    m_selectedFeedId = feedId;
    FeedScreens::popupCommentMenu(cell, userId == StringExtension::acquireUserId(), text, feedId, commentId,
                                  kCommentPopoverTag, this, view(), &m_popupView);
}

void BRPhotoDetailViewController::popupView(BRPopupView* menu, int index, const QString& userName, const QString& text,
                                            const QString& feedId, const QString& commentId)
{
    if (m_popupView)
        m_popupView->dismiss();
    if (menu && menu->tag() == kPostPopoverTag) {
        if (index == 0) {
            if (m_praiseString == AppLocalizedString(QStringLiteral("赞")))
                praise();
            else
                cancelPraise();
        } else {
            m_replyUserId = QString();
            showInputView(FeedScreens::commentPlaceholder(userName));
        }
        return;
    }
    if (index == 0) {
        Pasteboard::general().setString(text);
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("已复制到系统剪贴板")));
        return;
    }
    QPointer<BRPhotoDetailViewController> self(this);
    const QString shown = m_feedId;
    BRFieldManager::sharedManager().deleteCommentWithFeedId(feedId, commentId, [self, feedId, shown](int, const QVariant&) {
        if (self)
            self->m_selectedFeedId = feedId;
        loadPost(shown, self, [self] {
            if (self && self->m_tableView && self->m_selectedIndexPath.isValid())
                self->m_tableView->reloadSections({self->m_selectedIndexPath.section}, TableViewRowAnimation::Automatic);
            NotificationCenter::defaultCenter().post(QStringLiteral("BRDetailDeleteFinishNotification"));
        });
    });
}

void BRPhotoDetailViewController::praise()
{
    QPointer<BRPhotoDetailViewController> self(this);
    const QString shown = m_feedId;
    BRFieldManager::sharedManager().takePraiseWithFeedId(m_selectedFeedId, [self, shown](int, const QVariant& data) {
        detailToast(data);
        loadPost(shown, self,
                 [] { NotificationCenter::defaultCenter().post(QStringLiteral("BRDetailDeleteFinishNotification")); });
    });
}

void BRPhotoDetailViewController::cancelPraise()
{
    QPointer<BRPhotoDetailViewController> self(this);
    const QString shown = m_feedId;
    BRFieldManager::sharedManager().cancelPraiseWithFeedId(m_selectedFeedId, [self, shown](int, const QVariant& data) {
        detailToast(data);
        loadPost(shown, self,
                 [] { NotificationCenter::defaultCenter().post(QStringLiteral("BRDetailDeleteFinishNotification")); });
    });
}

void BRPhotoDetailViewController::showInputView(const QString& placeholder)
{
    QPointer<BRPhotoDetailViewController> self(this);
    FeedScreens::showCommentBox(placeholder, this, [self](const QString& text) {
        self->postCommentWithText(text, [self] {
            if (self)
                self->m_replyUserId = QString();
        });
    });
}

void BRPhotoDetailViewController::postCommentWithText(const QString& text, std::function<void()> finishBlock)
{
    QPointer<BRPhotoDetailViewController> self(this);
    const QString shown = m_feedId;
    BRFieldManager::sharedManager().takeCommentWithFeedId(
        m_selectedFeedId, m_replyUserId, text, [self, shown, finishBlock](int, const QVariant& data) {
            detailToast(data);
            if (finishBlock)
                finishBlock();
            loadPost(shown, self,
                     [] { NotificationCenter::defaultCenter().post(QStringLiteral("RefreshFriendFieldData")); });
        });
}

void BRPhotoDetailViewController::fieldDidDeleteWithFeedId(const QString& feedId, const IndexPath&)
{
    QPointer<BRPhotoDetailViewController> self(this);
    BRFieldManager::sharedManager().removeDynamicWithFeedId(feedId, [self, feedId](int result, const QVariant& data) {
        detailToast(data);
        // The cached copy goes only with a deletion the server made; announced and left in every case.
        if (result == 1)
            FriendFieldData::sharedInstance().deleteSingleFeedWithFeedId(feedId);
        NotificationCenter::defaultCenter().post(QStringLiteral("BRDetailDeleteFinishNotification"));
        if (!self)
            return;
        // From a list the screen pops itself; otherwise it is dismissed when presented, and a
        // viewer below it pops it on the notice above.
        if (self->m_from == QStringLiteral("list")) {
            if (self->navigationController() && self->navigationController()->topViewController() == self)
                self->navigationController()->popViewController(true);
        } else if (self->presentingViewController()) {
            self->dismissViewController(true);
        }
    });
}

void BRPhotoDetailViewController::openPerson(const QString& userId, bool storedFriend)
{
    if (!navigationController())
        return;
    auto* detail = new TODetailViewController;
    detail->setUserId(Values::integerValue(userId));
    if (storedFriend) {
        const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(userId);
        if (!rows.isEmpty())
            detail->setPreFriend(rows.first());
    } else {
        auto blank = std::make_shared<TOContactsModel>();
        blank->contactId = userId;
        detail->setPreFriend(blank);
    }
    navigationController()->pushViewController(detail, true);
}

void BRPhotoDetailViewController::fieldDidSelectedHeadWithUserId(const QString& userId)
{
    openPerson(userId, true);
}

void BRPhotoDetailViewController::fieldCommentDidSelectedUserId(const QString& userId)
{
    openPerson(userId, true);
}

void BRPhotoDetailViewController::fieldPraiseDidSelectedUserId(const QString& userId)
{
    openPerson(userId, true);
}

void BRPhotoDetailViewController::gotoPersonalDetailVcWithFieldMessageUserId(const QString& userId)
{
    openPerson(userId, false);
}

void BRPhotoDetailViewController::resetKeyboardFrame(const QVariantMap& userInfo, bool keyboardShow)
{
    m_keyboardShow = keyboardShow;
    if (!m_tableView)
        return;
    const double duration = userInfo.value(QStringLiteral("UIKeyboardAnimationDurationUserInfoKey")).toDouble();
    const QRectF keyboard = userInfo.value(QStringLiteral("UIKeyboardFrameEndUserInfoKey")).toRectF();
    const QRectF bounds = Geometry::bounds(view());
    m_keyboardMoveTo = keyboardShow ? keyboard.top() - Screen::bounds().height() : 0;
    const QRectF target = keyboardShow ? QRectF(0, m_keyboardMoveTo + 44, bounds.width(), bounds.height() - 44)
                                       : QRectF(0, m_keyboardMoveTo, bounds.width(), bounds.height());
    QPointer<TableView> table = m_tableView;
    Animation::animate(int(duration * 1000), [table, target] {
        if (table)
            Geometry::setFrame(table, target);
    });
    if (m_selectedIndexPath.isValid() && m_selectedIndexPath.row < m_tableView->numberOfRowsInSection(0))
        m_tableView->scrollToRowAtIndexPath(m_selectedIndexPath, TableViewScrollPosition::Bottom, true);
}
