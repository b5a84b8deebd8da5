#include "groups/DeleteGroupMemberVC.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/TOShowMessage.h"
#include "contacts/TOContactsModel.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBGroupDataModel.h"

#include <QUrl>

namespace {
constexpr double kRemoveAvatar = 48;
constexpr int kRemoveMinimum = 3;
constexpr double kRemoveMessageSeconds = 1;
}  // namespace

DeleteGroupMemberVC::DeleteGroupMemberVC(QObject* parent) : BaseViewController(parent) {}

DeleteGroupMemberVC::~DeleteGroupMemberVC()
{
    removeCover();
}

void DeleteGroupMemberVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
}

void DeleteGroupMemberVC::creatUI()
{
    QWidget* root = view();
    for (QWidget* child : root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->deleteLater();
    }
    const double width = Screen::bounds().width();
    auto* panel = new QWidget(root);
    panel->setObjectName(QStringLiteral("removeMembersPanel"));
    Geometry::setBackgroundColor(panel, Qt::white);
    auto* caption = new Label(QStringLiteral("群成员"), panel);
    caption->setFont(Fonts::systemFont(15));
    caption->sizeToFit();
    Geometry::setOrigin(caption, QPointF(10, 5));
    auto* count = new Label(QStringLiteral("%1人").arg(m_selectedArray.size()), panel);
    count->setObjectName(QStringLiteral("removeMembersCount"));
    count->setFont(Fonts::systemFont(15));
    count->sizeToFit();
    Geometry::setOrigin(count, QPointF(width - 35, 5));
    const double top = Geometry::frame(caption).bottom() + 15;
    const double pitch = (width - 260) / 4 + 48;
    double bottom = 0;
    for (int i = 0; i < m_selectedArray.size(); ++i) {
        const auto& person = m_selectedArray.at(i);
        const QRectF avatarFrame(pitch * (i % 5) + 10, (pitch + 28) * (i / 5) + top, kRemoveAvatar, kRemoveAvatar);
        auto* avatar = new Button(ButtonType::Custom, panel);
        avatar->setObjectName(QStringLiteral("removeAvatar"));
        avatar->setCornerRadius(24);
        avatar->setClipsToBounds(true);
        Geometry::setFrame(avatar, avatarFrame);
        const QUrl url(person ? person->headUrl : QString());
        if (url.isValid() && !url.scheme().isEmpty()) {
            QPointer<Button> target(avatar);
            auto* loader = new ImageView(avatar);
            loader->hide();
            loader->setImageWithURL(url, {}, [target](const QImage& image, const QString&) {
                if (target && !image.isNull())
                    target->setBackgroundImage(image);
            });
        }
        auto* name = new Label(person ? person->nickName : QString(), panel);
        name->setFont(Fonts::systemFont(13));
        name->setTextColor(Color::rgb(38, 38, 40));
        name->setTextAlignment(TextAlignment::Center);
        Geometry::setFrame(name, QRectF(avatarFrame.center().x() - 20, avatarFrame.bottom() + 10, 40, 18));
        auto* badge = new Button(ButtonType::Custom, panel);
        badge->setObjectName(QStringLiteral("removeBadge"));
        badge->setImage(Images::named(QStringLiteral("Group_delete")));
        badge->setTag(i);
        Geometry::setFrame(badge, QRectF(avatarFrame.right() + 5 - 20, avatarFrame.top() + 5, 20, 20));
        badge->addTarget(ControlEventFlag::TouchUpInside, [this, i](Control*) { deleteMember(i); }, this);
        bottom = Geometry::frame(name).bottom();
    }
    const double panelHeight = m_selectedArray.isEmpty() ? 10 : bottom + 10;
    Geometry::setFrame(panel, QRectF(0, 10, width, panelHeight));
    auto* sure = new Button(ButtonType::Custom, root);
    sure->setObjectName(QStringLiteral("removeMembersSure"));
    sure->setTitle(QStringLiteral("确定"));
    sure->setTitleColor(Qt::white);
    sure->titleLabel()->setFont(Fonts::systemFont(15));
    Geometry::setBackgroundColor(sure, Color::rgb(0, 175, 240));
    sure->setCornerRadius(23);
    Geometry::setFrame(sure, QRectF(15, Geometry::frame(panel).bottom() + 20, width - 30, 46));
    sure->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { sureClick(); }, this);
    panel->show();
    sure->show();
}

void DeleteGroupMemberVC::deleteMember(int badgeTag)
{
    m_tag = badgeTag;
    if (m_selectedArray.size() <= kRemoveMinimum) {
        showText(QStringLiteral("群成员数量不能小于三人"));
        return;
    }
    const auto person = m_selectedArray.value(badgeTag);
    Window* window = Window::keyWindow();
    if (!person || !window)
        return;
    removeCover();
    const QRectF screen = Geometry::bounds(window);
    auto* cover = new QWidget(window);
    cover->setObjectName(QStringLiteral("removeMemberCover"));
    Geometry::setFrame(cover, screen);
    Geometry::setBackgroundColor(cover, QColor::fromRgbF(0.3, 0.3, 0.3, 0.4));
    auto* box = new QWidget(cover);
    Geometry::setFrame(box, QRectF((screen.width() - 285) / 2, (screen.height() - 135) / 2, 285, 135));
    Geometry::setBackgroundColor(box, Qt::white);
    auto* message = new Label(QStringLiteral("将%1从群组列表中删除").arg(person->nickName), box);
    message->setFont(Fonts::systemFont(16));
    message->setTextColor(Color::rgb(60, 60, 60));
    message->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(message, QRectF(10, 30, 265, 22));
    auto* line = new QWidget(box);
    Geometry::setBackgroundColor(line, Color::rgb(243, 243, 243));
    Geometry::setFrame(line, QRectF(0, Geometry::frame(message).bottom() + 10, 285, 1));
    const double buttonsTop = Geometry::frame(line).bottom() + 10;
    for (int t = 0; t < 2; ++t) {
        auto* button = new Button(ButtonType::Custom, box);
        button->setObjectName(t == 0 ? QStringLiteral("removeCancel") : QStringLiteral("removeConfirm"));
        button->setTitle(t == 0 ? QStringLiteral("取消") : QStringLiteral("删除"));
        button->setTitleColor(t == 0 ? Color::rgb(51, 51, 51) : Color::rgb(255, 80, 63));
        button->titleLabel()->setFont(Fonts::systemFont(15));
        Geometry::setBackgroundColor(button, Qt::white);
        button->setTag(t);
        Geometry::setFrame(button, QRectF(t * 142.5, buttonsTop, 142.5, 135 - buttonsTop));
        button->addTarget(ControlEventFlag::TouchUpInside, [this, t](Control*) { btnClick(t); }, this);
    }
    cover->show();
    cover->raise();
    m_coverView = cover;
}

void DeleteGroupMemberVC::removeCover()
{
    if (!m_coverView)
        return;
    m_coverView->hide();
    m_coverView->deleteLater();
    m_coverView = nullptr;
}

void DeleteGroupMemberVC::btnClick(int buttonTag)
{
    if (buttonTag == 0) {
        removeCover();
        return;
    }
    const auto person = m_selectedArray.value(m_tag);
    if (!person) {
        removeCover();
        return;
    }
    if (!m_isDeleteGroupMember) {
        m_selectedArray.removeAt(m_tag);
        creatUI();
        removeCover();
        return;
    }
    const QString groupId = m_destId;
    const QString memberId = person->contactId;
    Retained self(this);
    TOBusinessManager::POST(
        QStringLiteral("/chat/deleteGroupMember"),
        {{QStringLiteral("groupId"), groupId}, {QStringLiteral("userId"), StringExtension::acquireUserId()},
         {QStringLiteral("destId"), memberId}},
        {},
        [self, groupId, memberId](HttpOperation&, const QVariant& reply) {
            const int code = TOBusinessManager::replyCode(reply);
            if (code == 1) {
                auto& store = TOSQDBGroupDataModel::sharedInstance();
                store.deleteMemberDataFromGroupMemberDataBaseWithGroupId(groupId, memberId);
                // Screens showing the group follow each removal, also when this one is left by its back button.
                NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_GROUPS"));
                if (!self)
                    return;
                self->m_selectedArray = store.queryDataFromGroupMemberDataBaseWithGroupId(groupId);
                self->creatUI();
                self->removeCover();
                return;
            }
            if (code == -3)
                TOShowMessage::showOnKeyWindowWithMessage(QStringLiteral("该群数量还剩三人不能再删了"), kRemoveMessageSeconds);
            else if (code == -2)
                TOShowMessage::showOnKeyWindowWithMessage(QStringLiteral("非群主不能删除群成员"), kRemoveMessageSeconds);
            else
                return;  // the dialog stays up for another try or "取消"
            if (self)
                self->removeCover();
        },
        [self](HttpOperation&, const HttpError&) {
            TOShowMessage::showOnKeyWindowWithMessage(QStringLiteral("网路连接错误"), kRemoveMessageSeconds);
            if (self)
                self->removeCover();
        });
}

void DeleteGroupMemberVC::sureClick()
{
    const QList<std::shared_ptr<TOContactsModel>> people = m_selectedArray;
    const bool server = m_isDeleteGroupMember;
    popViewController();
    NotificationCenter::defaultCenter().post(server ? QStringLiteral("NOTIFICATION_REFRESH_GROUPS")
                                                    : QStringLiteral("memberArrayChangedNoti"),
                                             QVariant::fromValue(people));
}
