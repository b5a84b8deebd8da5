/*
 * Collects the members, name and mute choice of a new group and runs two requests in a row: the
 * first creates the group, the second sends the mute choice, and the local store is written after
 * the second has ended either way. A busy flag spans both requests, and the created group is
 * remembered so that a retry starts at the second one. The form is rebuilt from the selected
 * people whenever a notification brings a new list, so that list has to be set before the form is
 * built.
 */
#include "groups/ToSetUpGroupMemberVC.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TOContactsModel.h"
#include "groups/DeleteGroupMemberVC.h"
#include "groups/TOGroupModel.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "storage/TOSQDBGroupDataModel.h"

#include <QUrl>

namespace {
// Side of one square button. In creatUI the 288 is six of these, the 48 in the step is one, and
// the corner radius 24 is half, so they have to change together.
constexpr double kSetUpButton = 48;
// Time between the success message and the return to the root screen.
constexpr int kSetUpPopDelayMs = 500;
}  // namespace

ToSetUpGroupMemberVC::ToSetUpGroupMemberVC(QObject* parent) : BaseViewController(parent)
{
    setTitle(QStringLiteral("群组创建"));
}

ToSetUpGroupMemberVC::~ToSetUpGroupMemberVC()
{
    // The observer's callback holds this object's raw pointer, so it must not stay registered
    // after the object is gone.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ToSetUpGroupMemberVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("memberArrayChangedNoti"),
                                                    [this](const Notification& note) {
        // A notification whose object is not a list of contacts is ignored and the form stays as
        // it is.
        if (note.object.canConvert<QList<std::shared_ptr<TOContactsModel>>>())
            reloadView(note.object.value<QList<std::shared_ptr<TOContactsModel>>>());
    });
}

// Joins the ids with bare commas: members 7, 9 and 12 give "7,9,12", and no members give an empty
// string. The entries must not be null, as they are dereferenced unchecked.
QString ToSetUpGroupMemberVC::allSelectedID() const
{
    QStringList ids;
    for (const auto& person : m_selectedArray)
        ids.append(person->contactId);
    return ids.join(QLatin1Char(','));
}

void ToSetUpGroupMemberVC::creatUI()
{
    QWidget* root = view();
    const double width = Screen::bounds().width();
    // creatUI runs again for every new list, so the earlier views have to go first. deleteLater
    // frees them only once control is back in the event loop, hence the hide. The name field and
    // the switch are children of their rows and go with them.
    for (QWidget* old : {m_memberView.data(), m_groupNameView.data(), m_setMessageDisturbView.data(), m_createButton.data()}) {
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }

    auto* members = new QWidget(root);
    members->setObjectName(QStringLiteral("setUpMembers"));
    Geometry::setBackgroundColor(members, Qt::white);
    auto* caption = new Label(QStringLiteral("群成员"), members);
    caption->setFont(Fonts::systemFont(15));
    caption->sizeToFit();
    Geometry::setOrigin(caption, QPointF(10, 5));
    auto* count = new Label(QStringLiteral("%1人").arg(m_selectedArray.size()), members);
    count->setObjectName(QStringLiteral("setUpCount"));
    count->setFont(Fonts::systemFont(15));
    count->sizeToFit();
    Geometry::setOrigin(count, QPointF(width - 35, 5));
    // Distance between the left edges of neighbouring buttons, six to a row with margins of 10. At
    // width 375 it is 67 / 5 + 48 = 61.4, so the sixth button starts at 10 + 5 * 61.4 = 317 and
    // ends at 365, which is 10 short of the edge.
    const double step = (width - 20 - 288) / 5 + 48;
    const double top = Geometry::frame(caption).bottom() + 15;
    const int n = int(m_selectedArray.size());
    double bottom = top;
    // Two extra cells follow the members: index n is the add button and n + 1 the remove button.
    // With five members, add is index 5, the last of the first row, and remove is index 6, the
    // first of the second row.
    for (int k = 0; k < n + 2; ++k) {
        auto* button = new Button(ButtonType::Custom, members);
        Geometry::setFrame(button, QRectF(10 + step * (k % 6), top + step * (k / 6), kSetUpButton, kSetUpButton));
        if (k < n) {
            button->setObjectName(QStringLiteral("setUpMember"));
            button->setCornerRadius(24);
            button->setClipsToBounds(true);
            Geometry::setBackgroundColor(button, Color::rgb(230, 230, 230));
            const QUrl url(m_selectedArray.at(k)->headUrl);
            // An empty address or one without a scheme is not loaded; the button then keeps its
            // grey background.
            if (url.isValid() && !url.scheme().isEmpty()) {
                // The picture may arrive after a rebuild has deleted this button, so the callback
                // checks a guarded pointer.
                QPointer<Button> target(button);
                // Serves only to load the picture: it stays hidden, and as a child of the button
                // it is deleted with it.
                auto* loader = new ImageView(button);
                loader->hide();
                loader->setImageWithURL(url, {}, [target](const QImage& image, const QString&) {
                    if (target && !image.isNull())
                        target->setBackgroundImage(image);
                });
            }
        } else {
            const int tag = k == n ? 10 : 20;
            button->setObjectName(tag == 10 ? QStringLiteral("setUpAdd") : QStringLiteral("setUpRemove"));
            button->setImage(Images::named(tag == 10 ? QStringLiteral("add_plus") : QStringLiteral("reduce")));
            button->setTag(tag);
            button->addTarget(ControlEventFlag::TouchUpInside, [this, tag](Control*) { Click(tag); }, this);
        }
        // The last button lies in the lowest row, so the final value is the bottom of the whole
        // grid. The loop runs at least twice, even with no members.
        bottom = Geometry::frame(button).bottom();
    }
    Geometry::setFrame(members, QRectF(0, 10, width, bottom + 10));
    m_memberView = members;

    auto* nameRow = new QWidget(root);
    Geometry::setBackgroundColor(nameRow, Qt::white);
    // Placed from the panel's real frame, so each further row of members moves this row and the
    // mute row down.
    Geometry::setFrame(nameRow, QRectF(0, Geometry::frame(members).bottom() + 15, width, 48));
    auto* nameLabel = new Label(QStringLiteral("群名称"), nameRow);
    nameLabel->setFont(Fonts::systemFont(15));
    nameLabel->setTextColor(Qt::black);
    nameLabel->sizeToFit();
    Geometry::setOrigin(nameLabel, QPointF(10, (48 - Geometry::frame(nameLabel).height()) / 2));
    auto* field = new TextField(QRectF(width - 10 - 163, (48 - 21) / 2.0, 163, 21), nameRow);
    field->setObjectName(QStringLiteral("groupNameTextF"));
    field->setPlaceholder(QStringLiteral("取个群名称方便后续搜索"));
    field->setFont(Fonts::systemFont(15));
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setTextColor(Color::rgb(193, 193, 193));
    field->setDelegate(this);
    m_groupNameView = nameRow;
    m_groupNameTextF = field;

    auto* muteRow = new QWidget(root);
    Geometry::setBackgroundColor(muteRow, Qt::white);
    Geometry::setFrame(muteRow, QRectF(0, Geometry::frame(nameRow).bottom() + 15, width, 48));
    auto* muteLabel = new Label(QStringLiteral("消息免打扰"), muteRow);
    muteLabel->setFont(Fonts::systemFont(15));
    muteLabel->setTextColor(Qt::black);
    muteLabel->sizeToFit();
    Geometry::setOrigin(muteLabel, QPointF(10, (48 - Geometry::frame(muteLabel).height()) / 2));
    auto* mute = new Switch(muteRow);
    mute->setObjectName(QStringLiteral("setUpMute"));
    Geometry::setFrame(mute, QRectF(width - 10 - 51, (48 - 32) / 2.0, 51, 32));
    // switchBtnClick does nothing; the state of the switch is read when sendMute runs.
    mute->addTarget(ControlEventFlag::ValueChanged, [this](Control*) { switchBtnClick(); }, this);
    m_setMessageDisturbView = muteRow;
    m_switchBtn = mute;

    const QRectF bounds = Geometry::bounds(root);
    auto* create = new Button(ButtonType::Custom, root);
    create->setObjectName(QStringLiteral("setUpCreate"));
    create->setTitle(QStringLiteral("完成创建"));
    create->setTitleColor(Qt::white);
    Geometry::setBackgroundColor(create, Color::rgb(0, 175, 240));
    create->setCornerRadius(23);
    Geometry::setFrame(create, QRectF(15, bounds.height() - 20 - 46, bounds.width() - 30, 46));
    create->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { creatGroupBtnClick(); }, this);
    m_createButton = create;
    // A child widget added to a parent that is already visible stays hidden until it is shown,
    // which matters when the form is rebuilt on screen.
    for (QWidget* w : {static_cast<QWidget*>(members), nameRow, muteRow, static_cast<QWidget*>(create)})
        w->show();
}

void ToSetUpGroupMemberVC::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // The button keeps to the bottom edge of the view as the navigation bar sizes it.
    const QRectF bounds = Geometry::bounds(view());
    // Layout can run before creatUI has made the button. The frame is the same as in creatUI: in a
    // view 600 high the button spans 534 to 580, leaving 20 below.
    if (m_createButton)
        Geometry::setFrame(m_createButton, QRectF(15, bounds.height() - 20 - 46, bounds.width() - 30, 46));
}

void ToSetUpGroupMemberVC::reloadView(const QList<std::shared_ptr<TOContactsModel>>& people)
{
    // Built anew: an empty name field and the switch off.
    m_selectedArray = people;
    creatUI();
}

void ToSetUpGroupMemberVC::Click(int tag)
{
    if (tag == 10) {
        // Adding people means going back to the screen below this one.
        popViewController();
        return;
    }
    if (tag != 20)
        return;
    auto* remove = new DeleteGroupMemberVC;
    remove->setTitle(AppLocalizedString(QStringLiteral("减少群成员")));
    remove->setSelectedArray(m_selectedArray);
    if (navigationController())
        navigationController()->pushViewController(remove, true);
}

bool ToSetUpGroupMemberVC::textFieldShouldReturn(TextField& field)
{
    Responder::resign(&field);
    return true;
}

void ToSetUpGroupMemberVC::creatGroupBtnClick()
{
    // The order of the checks matters: a running request blocks the tap first, then an existing
    // group goes straight to the mute request, and only a group still to be created has its
    // members and name checked. Two members are refused, three are enough.
    if (m_busy)
        return;
    if (m_createdGroup) {
        // The group exists: only the mute request is repeated.
        sendMute(m_createdGroup);
        return;
    }
    if (m_selectedArray.isEmpty()) {
        showText(QStringLiteral("您还未选择群成员哦"));
        return;
    }
    if (m_selectedArray.size() < 3) {
        showText(QStringLiteral("群成员数量不能小于三人"));
        return;
    }
    const QString name = m_groupNameTextF ? m_groupNameTextF->text() : QString();
    if (name.isEmpty()) {
        showText(QStringLiteral("请输入新的群名称"));
        return;
    }
    // Set before the request goes out, so a second tap during the wait can't create a second
    // group.
    m_busy = true;
    Retained self(this);
    TOContactsManager::creatGroupWithName(name, allSelectedID(), [self](int result, const QVariant& data) {
        if (!self)
            return;
        self->m_busy = false;
        const QVariantMap group = data.toMap();
        const QString id = Values::describe(group.value(QStringLiteral("id")));
        // Result 1 alone is not enough: the reply must also carry an id for which the store can
        // name a member table. After a failure no created group is kept, so the next tap sends the
        // creation again.
        if (result != 1 || id.isEmpty() || TOSQDBGroupDataModel::memberTableName(id).isEmpty()) {
            self->showText(QStringLiteral("创建群组失败"));
            return;
        }
        self->m_createdGroupId = id;
        self->m_createdGroup = TOGroupModel::initWithDic(group);
        // Set after the model is built, so that the mute request and the store use exactly the id
        // checked above.
        self->m_createdGroup->groupId = id;
        self->sendMute(self->m_createdGroup);
    });
}

void ToSetUpGroupMemberVC::sendMute(const std::shared_ptr<TOGroupModel>& group)
{
    // Read once for the whole exchange: turning the switch while the request runs changes neither
    // what was sent nor what will be stored.
    const bool muted = m_switchBtn && m_switchBtn->isOn();
    m_busy = true;
    Retained self(this);
    // Holds the group but not the screen, so the group is stored even if the screen is gone when
    // the reply comes. The stored tip is "0" only if mute was chosen and the server accepted it;
    // mute chosen but refused gives "1", as does a switch left off.
    const auto stored = [group, muted](bool muteSucceeded) {
        auto& store = TOSQDBGroupDataModel::sharedInstance();
        store.upDataToDataBaseWithGroupModel(*group);
        // A new row starts notifying; the mute the server took is stored over it, and the
        // store's refresh keeps a stored mute.
        group->receiveTip = muteSucceeded && muted ? QStringLiteral("0") : QStringLiteral("1");
        store.updateIgonreWithGroupId(group->groupId, group->receiveTip);
        // Comes after the mute is stored, because the refresh keeps only a mute that is already
        // there.
        store.uploadGroupDataWithDic({{QStringLiteral("destId"), group->groupId}});
    };
    const auto failed = [self, stored] {
        stored(false);
        if (!self)
            return;
        // Lets the button work again. The created group is still remembered, so the next tap
        // repeats only the mute request, with the switch as it then stands.
        self->m_busy = false;
        self->showText(QStringLiteral("消息免打扰设置失败"));
        NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_GROUPS"));
    };
    // The sent value is the reverse of the switch: 0 when muted, 1 when the group may notify.
    TOBusinessManager::POST(
        QStringLiteral("/chat/setIgonre"),
        {{QStringLiteral("destId"), group->groupId}, {QStringLiteral("receiveTip"), muted ? 0 : 1},
         {QStringLiteral("destType"), 2}, {QStringLiteral("userId"), StringExtension::acquireUserId()}},
        {},
        [self, stored, failed](HttpOperation&, const QVariant& reply) {
            // A reply that arrives with any other code is handled just like a failed connection.
            if (TOBusinessManager::replyCode(reply) != 1) {
                failed();
                return;
            }
            stored(true);
            if (!self)
                return;
            // The busy flag stays set here, so taps during the delay before the pop are ignored.
            self->showText(QStringLiteral("创建群组成功"));
            Dispatch::after(kSetUpPopDelayMs, [self] {
                // Posted whether or not the screen still exists; only the pop needs it and its
                // navigation controller.
                NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_GROUPS"));
                if (self && self->navigationController())
                    self->navigationController()->popToRootViewController(true);
            });
        },
        [failed](HttpOperation&, const HttpError&) { failed(); });
}
