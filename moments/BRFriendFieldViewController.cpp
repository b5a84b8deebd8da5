#include "moments/BRFriendFieldViewController.h"
#include "platform/foundation/Values.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/TOShowLoding.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "moments/BRFieldCommentFrame.h"
#include "moments/BRFieldFrameModal.h"
#include "moments/BRFieldImages.h"
#include "moments/BRFieldManager.h"
#include "moments/BRFieldModel.h"
#include "moments/BRMessageButton.h"
#include "moments/BRPhotoListViewController.h"
#include "moments/BRPublishViewController.h"
#include "moments/FeedScreens.h"
#include "net/TOAccountModel.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/LoadMoreFooter.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/lists/TableViewHeaderFooterView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/Pasteboard.h"
#include "profile/ProfileAvatarSource.h"
#include "storage/FriendFieldData.h"
#include "storage/TOSQDBContactsDataModel.h"

#include <QHash>

namespace {

constexpr int kFeedPostPopoverTag = 91;
constexpr int kFeedCommentPopoverTag = 92;
const QColor kFeedBlue(0, 175, 240);

QString feedInfoOf(const QVariant& data)
{
    return data.toMap().value(QStringLiteral("info")).toString();
}

void feedToast(const QString& text)
{
    TOShowLoding::sharedInstance().showText(text);
}

}  // namespace

BRFriendFieldViewController::BRFriendFieldViewController(QObject* parent)
    : BaseViewController(parent)
{
}

BRFriendFieldViewController::~BRFriendFieldViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_popupView)
        m_popupView->dismiss();
}

QString BRFriendFieldViewController::currentUserId()
{
    return StringExtension::acquireUserId();
}

void BRFriendFieldViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_page = 1;
    m_datas.clear();
    m_replyUserId = QString();
    m_selectedFeedId = QString();
    const QString me = currentUserId();
    getUserInfoWithId(me);
    getFriendFieldBackgroundImageWithId(me);
    getFriendFieldWithPage(1, [] {});

    setTitle(AppLocalizedString(QStringLiteral("Brisel友圈")));
    auto* camera = new Button(ButtonType::Custom);
    camera->setObjectName(QStringLiteral("publishButton"));
    camera->setImage(Images::named(QStringLiteral("photo_camera_f")));
    Geometry::setFrame(camera, QRectF(0, 0, 20, 20));
    camera->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { publish(); }, this);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(camera, this));
    Geometry::setBackgroundColor(view(), QColor(244, 244, 244));

    buildTable();
    buildHeader();
    handleMessageButton();
    m_tableView->refreshHeader()->beginRefreshing();

    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("PublishFinishedNotification"), [this](const Notification&) { pblishFinished(); });
    center.addObserver(this, QStringLiteral("BRDetailDeleteFinishNotification"), [this](const Notification&) { didRemoveFeed(); });
    center.addObserver(this, QStringLiteral("RefreshFriendFieldData"), [this](const Notification&) { refreshFriendField(); });
    center.addObserver(this, QStringLiteral("BRFieldHasNewMessageNotification"), [this](const Notification&) { hasNew(); });
    center.addObserver(this, QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"), [this](const Notification&) { reloadTableView(); });
    center.addObserver(this, QStringLiteral("UIKeyboardWillShowNotification"),
                       [this](const Notification& n) { resetKeyboardFrame(n.userInfo, true); });
    center.addObserver(this, QStringLiteral("UIKeyboardWillHideNotification"),
                       [this](const Notification& n) { resetKeyboardFrame(n.userInfo, false); });
}

void BRFriendFieldViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    Responder::endEditing(view());
}

void BRFriendFieldViewController::buildTable()
{
    QWidget* root = view();
    const QRectF bounds = Geometry::bounds(root);
    m_tableView = new TableView(QRectF(0, 0, bounds.width(), bounds.height() - 64), TableViewStyle::Grouped, root);
    m_tableView->setObjectName(QStringLiteral("feedTable"));
    Geometry::setBackgroundColor(m_tableView, Qt::white);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    // A section header of height 0 is no gap at all, not the grouped table's default one.
    m_tableView->setSectionHeaderHeight(0);
    m_tableView->registerHeaderFooterFactory(QStringLiteral("BRFieldFooter"), [] {
        auto* footer = new TableViewHeaderFooterView(QStringLiteral("BRFieldFooter"));
        Geometry::setBackgroundColor(footer, Qt::white);
        return footer;
    });
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setRefreshHeader(RefreshHeader::headerWithRefreshingBlock([this] { loadNewData(); }));
    m_tableView->setLoadMoreFooter(LoadMoreFooter::footerWithRefreshingBlock([this] { loadMoreData(); }));
}

void BRFriendFieldViewController::buildHeader()
{
    const double w = Geometry::bounds(view()).width();
    const double pictureHeight = w * 2 / 3;
    auto* header = new View;
    header->setObjectName(QStringLiteral("feedHeader"));
    header->setBackgroundColor(Qt::white);
    header->setFrame(QRectF(0, 0, w, pictureHeight + 40));

    m_imageView = new ImageView(header);
    m_imageView->setObjectName(QStringLiteral("feedBackground"));
    m_imageView->setContentMode(ContentMode::ScaleAspectFill);
    m_imageView->setClipsToBounds(true);
    Geometry::setBackgroundColor(m_imageView, kFeedBlue);
    m_imageView->setUserInteractionEnabled(true);
    Geometry::setFrame(m_imageView, QRectF(0, 0, w, pictureHeight));
    new TapGesture(m_imageView, [this](GestureRecognizer&) { tapImage(); });

    m_headButton = new Button(ButtonType::Custom, header);
    m_headButton->setObjectName(QStringLiteral("feedHeadButton"));
    Geometry::setFrame(m_headButton, QRectF(w - 95, pictureHeight - 40, 80, 80));
    m_headButton->setCornerRadius(40);
    m_headButton->setClipsToBounds(true);
    m_headButton->setBorder(2, QColor(235, 237, 244));
    m_headButton->setAdjustsImageWhenHighlighted(false);
    m_headButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { enterInfo(); }, this);

    const QRectF bell(w - 20 - 48, pictureHeight - 20 - 48, 48, 48);
    m_noticeL = FeedScreens::addNoticeBell(header, bell, QStringLiteral("feed"), this, [this] { enterMessage(); }).badge;

    m_messageButton = new BRMessageButton(header);
    Geometry::setFrame(m_messageButton, QRectF(w / 2 - 60, pictureHeight + 4, 120, 32));
    Geometry::setBackgroundColor(m_messageButton, Qt::white);
    m_messageButton->hide();
    m_messageButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { enterMessage(); }, this);

    const QRectF album(10, bell.center().y() - 20, 120, 40);
    auto* albumEntry = new View(header);
    albumEntry->setObjectName(QStringLiteral("feedAlbumEntry"));
    albumEntry->setBackgroundColor(QColor(255, 255, 255, 128));
    Geometry::setCornerRadius(albumEntry, 20);
    albumEntry->setFrame(album);
    new TapGesture(albumEntry, [this](GestureRecognizer&) { toPhotoList(); });

    const TOAccountModel me = TOAccountModel::myself();
    auto* albumAvatar = new ImageView(header);
    albumAvatar->setObjectName(QStringLiteral("feedAlbumAvatar"));
    albumAvatar->setContentMode(ContentMode::ScaleAspectFill);
    albumAvatar->setCircular(true);
    albumAvatar->setBorder(2, Qt::white);
    albumAvatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    Geometry::setFrame(albumAvatar, QRectF(album.x() + 5, album.center().y() - 14, 28, 28));
    BRFieldImages::load(albumAvatar, me.headUrl);
    auto* albumLabel = new Label(header);
    albumLabel->setText(AppLocalizedString(QStringLiteral("我的相册")));
    albumLabel->setTextColor(Qt::white);
    albumLabel->setFont(Fonts::systemFont(14));
    albumLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    Geometry::setFrame(albumLabel, QRectF(album.x() + 5 + 28 + 10, album.center().y() - 10, 80, 20));

    auto* sign = new Label(header);
    sign->setObjectName(QStringLiteral("feedSign"));
    sign->setTextColor(Qt::white);
    sign->setFont(Fonts::systemFont(14));
    sign->setText(me.sign.isEmpty() ? QStringLiteral("有话好好说，别自拍...") : me.sign);
    Geometry::setFrame(sign, QRectF(album.x(), album.y() - 10 - 20, w - 20 - 95, 20));

    m_tableView->setTableHeaderView(header);
}

// --- loading -------------------------------------------------------------------------------

void BRFriendFieldViewController::getFriendFieldWithPage(int page, std::function<void()> finishBlock)
{
    QPointer<BRFriendFieldViewController> self(this);
    BRFieldManager::sharedManager().getFieldListWithPage(page, [self, page, finishBlock](int, const QVariant& data) {
        Dispatch::asyncMain([self, page, finishBlock, data] {
            if (self)
                self->handlePage(page, data, finishBlock);
        });
    });
}

void BRFriendFieldViewController::handlePage(int page, const QVariant& data, const std::function<void()>& finishBlock)
{
    if (!m_tableView)
        return;
    TableView* table = m_tableView;
    auto finish = [&] {
        if (finishBlock)
            finishBlock();
    };
    if (data.typeId() == QMetaType::QVariantMap) {
        const BRFieldModel model = BRFieldModel::modelWithDictionary(data.toMap());
        if (model.list.isEmpty()) {
            table->refreshHeader()->endRefreshing();
            finish();
            return;
        }
        QList<std::shared_ptr<BRFieldFrameModal>> frames;
        frames.reserve(model.list.size());
        for (const auto& post : model.list) {
            auto frame = std::make_shared<BRFieldFrameModal>();
            frame->setField(post);
            frames.append(frame);
        }
        if (page <= 1) {
            m_datas = frames;
            table->reloadData();
        } else {
            // A page asked again replaces the posts it holds; no post is listed twice. The new
            // posts come in as sections below, a replaced one is redrawn in place.
            const int before = int(m_datas.size());
            QHash<QString, int> sections;
            for (int i = 0; i < m_datas.size(); ++i)
                sections.insert(m_datas.at(i)->field()->feedId, i);
            QList<int> replaced;
            for (const auto& frame : frames) {
                const auto at = sections.constFind(frame->field()->feedId);
                if (at != sections.constEnd()) {
                    m_datas[*at] = frame;
                    if (*at < before && !replaced.contains(*at))
                        replaced.append(*at);
                } else {
                    sections.insert(frame->field()->feedId, int(m_datas.size()));
                    m_datas.append(frame);
                }
            }
            m_page = std::max(m_page, page);
            QList<int> appended;
            for (int s = before; s < m_datas.size(); ++s)
                appended.append(s);
            if (!appended.isEmpty())
                table->insertSections(appended, TableViewRowAnimation::None);
            if (!replaced.isEmpty())
                table->reloadSections(replaced, TableViewRowAnimation::None);
        }
        finish();
        if (model.list.size() < kPageSize)
            table->loadMoreFooter()->endRefreshingWithNoMoreData();
        else
            table->loadMoreFooter()->resetNoMoreData();
        FriendFieldData::sharedInstance().addFriendFieldDataWithlist(data.toMap().value(QStringLiteral("list")).toList());
        return;
    }
    // No answer: the cache stands in for the first page only.
    if (page > 1) {
        finish();
        return;
    }
    QList<std::shared_ptr<BRFieldFrameModal>> frames;
    for (const QVariant& stored : FriendFieldData::sharedInstance().getAllFriendFileds()) {
        auto frame = std::make_shared<BRFieldFrameModal>();
        frame->setField(BRFieldMessageModel::modelWithDictionary(stored.toMap()));
        frames.append(frame);
    }
    m_datas = frames;
    table->reloadData();
    finish();
    if (frames.size() < kPageSize)
        table->loadMoreFooter()->endRefreshingWithNoMoreData();
    else
        table->loadMoreFooter()->resetNoMoreData();
}

void BRFriendFieldViewController::loadNewData()
{
    m_page = 1;
    QPointer<BRFriendFieldViewController> self(this);
    getFriendFieldWithPage(1, [self] {
        if (self && self->m_tableView)
            self->m_tableView->refreshHeader()->endRefreshing();
    });
}

void BRFriendFieldViewController::loadMoreData()
{
    // The counter moves when the page has arrived.
    QPointer<BRFriendFieldViewController> self(this);
    getFriendFieldWithPage(m_page + 1, [self] {
        if (self && self->m_tableView)
            self->m_tableView->loadMoreFooter()->endRefreshing();
    });
}

void BRFriendFieldViewController::refreshFriendField()
{
    getFriendFieldWithPage(m_page, [] {});
}

void BRFriendFieldViewController::pblishFinished()
{
    m_page = 1;
    m_datas.clear();
    m_tableView->reloadData();
    QPointer<BRFriendFieldViewController> self(this);
    getFriendFieldWithPage(1, [self] {
        if (self && !self->m_datas.isEmpty())
            self->m_tableView->scrollToRowAtIndexPath(IndexPath::forRow(0, 0), TableViewScrollPosition::Top, true);
    });
}

void BRFriendFieldViewController::didRemoveFeed()
{
    m_datas.clear();
    m_tableView->reloadData();
    getFriendFieldWithPage(1, [] {});
}

void BRFriendFieldViewController::reloadTableView()
{
    if (m_tableView)
        m_tableView->reloadData();
}

std::shared_ptr<BRFieldFrameModal> BRFriendFieldViewController::getFeed(int section) const
{
    return section >= 0 && section < m_datas.size() ? m_datas.at(section) : nullptr;
}

std::shared_ptr<BRFieldCommentFrame> BRFriendFieldViewController::getComment(int section, int commentIndex) const
{
    const auto feed = getFeed(section);
    if (!feed)
        return nullptr;
    const auto& frames = feed->commentFrames();
    return commentIndex >= 0 && commentIndex < frames.size() ? frames.at(commentIndex) : nullptr;
}

int BRFriendFieldViewController::sectionOfFeed(const QString& feedId) const
{
    for (int i = 0; i < m_datas.size(); ++i)
        if (m_datas.at(i)->field() && m_datas.at(i)->field()->feedId == feedId)
            return i;
    return -1;
}

void BRFriendFieldViewController::getUserInfoWithId(const QString& userId)
{
    QPointer<BRFriendFieldViewController> self(this);
    BRFieldManager::sharedManager().getUserInfoWithDestId(userId, [self](int, const QVariant& data) {
        if (!self || !self->m_headButton)
            return;
        const QString url = data.toMap().value(QStringLiteral("headUrl")).toString();
        BRFieldImages::fetch(url, self->m_headButton, [button = self->m_headButton](const QImage& image) {
            if (button)
                button->setImage(Images::scaled(image, QSizeF(80, 80)));
        });
    });
}

void BRFriendFieldViewController::getFriendFieldBackgroundImageWithId(const QString& userId)
{
    QPointer<BRFriendFieldViewController> self(this);
    BRFieldManager::sharedManager().getFieldBackgroundWithId(userId, [self](int, const QVariant& data) {
        if (!self || data.typeId() != QMetaType::QString)
            return;
        self->m_headImageUrlString = data.toString();
        BRFieldImages::load(self->m_imageView, self->m_headImageUrlString);
    });
}

// --- table ---------------------------------------------------------------------------------

int BRFriendFieldViewController::numberOfSectionsInTableView(TableView*)
{
    return int(m_datas.size());
}

int BRFriendFieldViewController::tableViewNumberOfRowsInSection(TableView*, int section)
{
    const auto feed = getFeed(section);
    return feed && feed->field() ? int(feed->field()->imFeedComments.size()) + 2 : 0;
}

TableViewCell* BRFriendFieldViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    if (indexPath.row == 0) {
        BRFieldCell* cell = BRFieldCell::cellWithTableView(tableView, indexPath);
        cell->setIndexPath(indexPath);
        cell->setController(this);
        cell->setSelectedIndexPath(indexPath);
        cell->setFieldFrame(getFeed(indexPath.section));
        cell->setDelegate(this);
        return cell;
    }
    if (indexPath.row == 1)
        return BRFieldPraiseCell::cellWithTableView(tableView);
    BRFieldCommentCell* cell = BRFieldCommentCell::cellWithTableView(tableView);
    cell->setIndexPath(indexPath);
    cell->setCommentFrame(getComment(indexPath.section, indexPath.row - 2));
    const auto feed = getFeed(indexPath.section);
    cell->setFeedId(feed && feed->field() ? feed->field()->feedId : QString());
    cell->setDelegate(this);
    return cell;
}

double BRFriendFieldViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    if (indexPath.row == 0) {
        const auto feed = getFeed(indexPath.section);
        return feed ? feed->cellHeight : 0;
    }
    if (indexPath.row == 1)
        return 0;
    const auto comment = getComment(indexPath.section, indexPath.row - 2);
    return comment ? comment->cellHeight : 0;
}

double BRFriendFieldViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return 0;
}

double BRFriendFieldViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return 10;
}

QWidget* BRFriendFieldViewController::tableViewViewForHeaderInSection(TableView*, int)
{
    // The gap above a post stays empty (the table's white shows through).
    return nullptr;
}

QWidget* BRFriendFieldViewController::tableViewViewForFooterInSection(TableView* tableView, int)
{
    // One white strip a visible post, taken back from the table's pool when it scrolls away.
    return tableView->dequeueReusableHeaderFooterView(QStringLiteral("BRFieldFooter"));
}

// --- actions -------------------------------------------------------------------------------

void BRFriendFieldViewController::fieldDidSelectedCommentButton(Button* button, const QString& userName,
                                                                const QString& feedId, const IndexPath& selectedIndexPath)
{
    m_selectedFeedId = feedId;
    m_selectedIndexPath = selectedIndexPath;
    m_praiseString = AppLocalizedString(QStringLiteral("赞"));
    const QString me = currentUserId();
    if (const auto feed = getFeed(selectedIndexPath.section); feed && feed->field()) {
        for (const BRFeedPraiseModel& praise : feed->field()->imFeedPraises)
            if (praise.userId == me)
                m_praiseString = AppLocalizedString(QStringLiteral("取消赞"));
    }
    const QPointF at = button ? Geometry::convertPoint(QPointF(0, 0), button, Window::of(button)) : QPointF();
    BRPopupView* menu = FeedScreens::postMenu(QRectF(at.x(), at.y(), 120, 30), m_praiseString, userName,
                                              kFeedPostPopoverTag, this, view(), &m_popupView);
    if (button && button->tag() == BRFieldCell::kPraiseButtonTag)
        popupView(menu, 0, userName, QString(), QString(), QString());
    else
        popupView(menu, 1, userName, AppLocalizedString(QStringLiteral("评论")), QString(), QString());
}

void BRFriendFieldViewController::popupView(BRPopupView* menu, int index, const QString& userName, const QString& text,
                                            const QString& feedId, const QString& commentId)
{
    if (m_popupView)
        m_popupView->dismiss();
    const int tag = menu ? menu->tag() : 0;
    if (tag == kFeedPostPopoverTag) {
        if (index == 0) {
            if (m_praiseString == AppLocalizedString(QStringLiteral("赞")))
                praise();
            else
                cancelPraise();
        } else {
            showInputView(FeedScreens::commentPlaceholder(userName));
        }
        return;
    }
    if (tag != kFeedCommentPopoverTag)
        return;
    if (index == 0) {
        Pasteboard::general().setString(text);
        feedToast(AppLocalizedString(QStringLiteral("已复制到系统剪贴板")));
        return;
    }
    Retained self(this);
    BRFieldManager::sharedManager().deleteCommentWithFeedId(feedId, commentId, [self, feedId](int, const QVariant&) {
        if (!self)
            return;
        self->m_selectedFeedId = feedId;
        self->getOneField();
    });
}

void BRFriendFieldViewController::fieldCommentDidSelectedComment(const std::shared_ptr<BRFieldCommentFrame>& commentFrame,
                                                                 const IndexPath& indexPath, const QString&)
{
    if (!commentFrame)
        return;
    const BRFeedCommentModel& comment = commentFrame->comment();
    if (comment.userId == currentUserId()) {
        feedToast(AppLocalizedString(QStringLiteral("不能回复自己的评论哦～")));
        return;
    }
    const auto feed = getFeed(indexPath.section);
    m_selectedFeedId = feed && feed->field() ? feed->field()->feedId : QString();
    m_selectedIndexPath = indexPath;
    m_replyUserId = comment.userId;
    showInputView(FeedScreens::replyPlaceholder(comment.userName));
}

void BRFriendFieldViewController::fieldCommentDidLongPressed(BRFieldCommentCell* cell, const IndexPath& indexPath,
                                                             const QString& userId, const QString& text,
                                                             const QString& feedId, const QString& commentId)
{
    m_selectedIndexPath = indexPath;
    m_selectedFeedId = feedId;
    FeedScreens::popupCommentMenu(cell, userId == currentUserId(), text, feedId, commentId, kFeedCommentPopoverTag, this,
                                  view(), &m_popupView);
}

void BRFriendFieldViewController::showInputView(const QString& placeholder)
{
    QPointer<BRFriendFieldViewController> self(this);
    FeedScreens::showCommentBox(placeholder, this, [self](const QString& text) { self->postCommentWithText(text, [] {}); });
}

void BRFriendFieldViewController::postCommentWithText(const QString& text, std::function<void()> finishBlock)
{
    Retained self(this);
    BRFieldManager::sharedManager().takeCommentWithFeedId(
        m_selectedFeedId, m_replyUserId, text, [self, finishBlock](int, const QVariant& data) {
            if (!self)
                return;
            feedToast(feedInfoOf(data));
            self->m_replyUserId = QString();
            self->getOneField();
            if (finishBlock)
                finishBlock();
        });
}

void BRFriendFieldViewController::praise()
{
    Retained self(this);
    BRFieldManager::sharedManager().takePraiseWithFeedId(m_selectedFeedId, [self](int, const QVariant& data) {
        if (!self)
            return;
        feedToast(feedInfoOf(data));
        self->getOneField();
    });
}

void BRFriendFieldViewController::cancelPraise()
{
    Retained self(this);
    BRFieldManager::sharedManager().cancelPraiseWithFeedId(m_selectedFeedId, [self](int, const QVariant& data) {
        if (!self)
            return;
        feedToast(feedInfoOf(data));
        self->getOneField();
    });
}

void BRFriendFieldViewController::getOneField()
{
    const QString feedId = m_selectedFeedId;
    Retained self(this);
    BRFieldManager::sharedManager().getFieldDetailWithFeedId(feedId, [self, feedId](int result, const QVariant& data) {
        if (!self)
            return;
        // The post is found by its id: the list may have changed while the answer was on its way.
        if (result == 1 && data.typeId() == QMetaType::QVariantMap)
            self->replacePost(feedId, data.toMap());
        const int section = self->sectionOfFeed(feedId);
        if (section >= 0)
            self->m_tableView->reloadSections({section}, TableViewRowAnimation::Automatic);
    });
}

void BRFriendFieldViewController::replacePost(const QString& feedId, const QVariantMap& post)
{
    const int section = sectionOfFeed(feedId);
    if (section >= 0) {
        auto frame = std::make_shared<BRFieldFrameModal>();
        frame->setField(BRFieldMessageModel::modelWithDictionary(post));
        m_datas[section] = frame;
    }
    FriendFieldData::sharedInstance().updateSingleFieldWithFeedId(feedId, post);
}

void BRFriendFieldViewController::fieldDidDeleteWithFeedId(const QString& feedId, const IndexPath&)
{
    Retained self(this);
    BRFieldManager::sharedManager().removeDynamicWithFeedId(feedId, [self, feedId](int result, const QVariant& data) {
        if (!self)
            return;
        feedToast(feedInfoOf(data));
        // Only a deletion the server made removes the post.
        if (result != 1)
            return;
        FriendFieldData::sharedInstance().deleteSingleFeedWithFeedId(feedId);
        const int section = self->sectionOfFeed(feedId);
        if (section >= 0)
            self->m_datas.removeAt(section);
        self->m_tableView->reloadData();
    });
}

void BRFriendFieldViewController::fieldDidSelectedHeadWithUserId(const QString& userId)
{
    gotoDetailViewControllerWithUserId(userId);
}

void BRFriendFieldViewController::fieldCommentDidSelectedUserId(const QString& userId)
{
    gotoDetailViewControllerWithUserId(userId);
}

void BRFriendFieldViewController::fieldPraiseDidSelectedUserId(const QString& userId)
{
    gotoDetailViewControllerWithUserId(userId);
}

void BRFriendFieldViewController::gotoDetailViewControllerWithUserId(const QString& userId)
{
    auto* detail = new TODetailViewController;
    detail->setUserId(Values::integerValue(userId));
    const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(userId);
    if (!rows.isEmpty())
        detail->setPreFriend(rows.first());
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(detail, true);
    else
        detail->deleteLater();
}

void BRFriendFieldViewController::enterInfo()
{
    gotoDetailViewControllerWithUserId(currentUserId());
}

void BRFriendFieldViewController::handleMessageButton()
{
    const QVariantList records = UserDefaults::standard().arrayForKey(QStringLiteral("about_me_messages"));
    const qsizetype n = records.size();
    if (n > 0) {
        m_messageButton->show();
        m_messageButton->setImageUrl(records.last().toMap().value(QStringLiteral("headImage")).toString());
        m_messageButton->setText(QStringLiteral("%1 %2").arg(n).arg(AppLocalizedString(QStringLiteral("条新消息"))));
        m_noticeL->setText(QString::number(n));
        m_noticeL->show();
    } else {
        m_messageButton->hide();
        m_noticeL->hide();
    }
}

void BRFriendFieldViewController::hasNew()
{
    handleMessageButton();
}

void BRFriendFieldViewController::enterMessage()
{
    m_messageButton->hide();
    FeedScreens::openNotices(this, m_noticeL);
}

void BRFriendFieldViewController::toPhotoList()
{
    auto* album = new BRPhotoListViewController;
    album->setFriendId(currentUserId());
    pushViewController(album);
}

void BRFriendFieldViewController::publish()
{
    pushViewController(new BRPublishViewController);
}

void BRFriendFieldViewController::tapImage()
{
    FeedScreens::showBackgroundSourceSheet(this, [this](int index) {
        if (index == 0)
            takePhoto();
        else if (index == 1)
            LocalPhoto();
    });
}

void BRFriendFieldViewController::takePhoto()
{
    if (!ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera))
        return;
    presentPicker(ImagePickerController::SourceType::Camera);
}

void BRFriendFieldViewController::LocalPhoto()
{
    presentPicker(ImagePickerController::SourceType::PhotoLibrary);
}

void BRFriendFieldViewController::presentPicker(ImagePickerController::SourceType source)
{
    FeedScreens::presentBackgroundPicker(this, source, this, &m_picker);
}

void BRFriendFieldViewController::imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original)
{
    ProfileAvatarSource::pushCropper(this, picker, original, this, false);
}

void BRFriendFieldViewController::imagePickerDidCancel(ImagePickerController* picker)
{
    picker->dismissViewController(true);
}

void BRFriendFieldViewController::imageCropperDidFinished(ImageCropViewController*, const QImage& edited)
{
    uploadBackground(edited);
    if (m_picker)
        m_picker->dismissViewController(true);
}

void BRFriendFieldViewController::imageCropperDidCancel(ImageCropViewController*)
{
    if (m_picker)
        m_picker->dismissViewController(true);
}

void BRFriendFieldViewController::uploadBackground(const QImage& image)
{
    QPointer<BRFriendFieldViewController> self(this);
    TOBusinessManager::upLoadImageWithArray({image}, [self](int result, const QVariant& data) {
        const QVariantList urls = data.toList();
        if (result != 1 || urls.isEmpty()) {
            feedToast(AppLocalizedString(QStringLiteral("发送失败")));
            return;
        }
        // The uploaded picture becomes the background even when the screen was left meanwhile.
        const QString url = urls.first().toString();
        BRFieldManager::sharedManager().modifyHeadImageWithUrl(url, [self, url](int saved, const QVariant&) {
            // A refused change says nothing and keeps the picture that the server still has.
            if (saved != 1)
                return;
            if (!self)
                return;
            self->m_headImageUrlString = url;
            BRFieldImages::load(self->m_imageView, url);
        });
    });
}

void BRFriendFieldViewController::resetKeyboardFrame(const QVariantMap& userInfo, bool keyboardShow)
{
    if (!m_tableView)
        return;
    const double duration = userInfo.value(QStringLiteral("UIKeyboardAnimationDurationUserInfoKey")).toDouble();
    const QRectF keyboard = userInfo.value(QStringLiteral("UIKeyboardFrameEndUserInfoKey")).toRectF();
    const QRectF bounds = Geometry::bounds(view());
    const double offset = keyboardShow ? keyboard.top() - Screen::bounds().height() : 0;
    const QRectF target = keyboardShow ? QRectF(0, offset + 44, bounds.width(), bounds.height() - 44)
                                       : QRectF(0, 0, bounds.width(), bounds.height());
    QPointer<TableView> table = m_tableView;
    Animation::animate(int(duration * 1000), [table, target] {
        if (table)
            Geometry::setFrame(table, target);
    });
    if (m_selectedIndexPath.isValid() && m_selectedIndexPath.section < m_tableView->numberOfSections()
        && m_selectedIndexPath.row < m_tableView->numberOfRowsInSection(m_selectedIndexPath.section))
        m_tableView->scrollToRowAtIndexPath(m_selectedIndexPath, TableViewScrollPosition::Bottom, true);
}
