#include "conversations/TOMessageCell.h"

#include "app/AppLocalizedString.h"
#include "app/JSON.h"
#include "app/StringExtension.h"
#include "app/TOGlobals.h"
#include "contacts/TOContactsModel.h"
#include "messaging/TOMessageListModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/BadgeView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/View.h"
#include "storage/TOSQDBGroupDataModel.h"

namespace {

QString L(const char* key)
{
    return AppLocalizedString(QString::fromUtf8(key));
}

QString bracketed(const char* key)
{
    return QStringLiteral("[%1]").arg(L(key));
}

void loadAvatar(ImageView* view, const QString& address, const QImage& placeholder)
{
    const QUrl url = StringExtension::returnImageUrlWithImageName(address);
    if (url.isEmpty()) {
        view->cancelImageLoad();
        view->setImage(placeholder);
    } else {
        view->setImageWithURL(url, placeholder);
    }
}

}  // namespace

TOMessageCell::TOMessageCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TOMessageCell(Look(), style, reuseIdentifier, parent)
{
}

TOMessageCell::TOMessageCell(const Look& look, TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent), m_look(look)
{
    build();
}

ToMessageGroupCell::ToMessageGroupCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TOMessageCell(Look{false, false, false, 23, QStringLiteral("群聊"), false}, style, reuseIdentifier, parent)
{
}

void TOMessageCell::build()
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    QWidget* content = contentView();
    bgView = new View(content);
    iconImageView = new ImageView(bgView);
    iconImageView->setObjectName(QStringLiteral("rowAvatar"));
    iconImageView->setCornerRadius(5);
    iconImageView->setClipsToBounds(true);

    nameLabel = new Label(content);
    nameLabel->setObjectName(QStringLiteral("rowName"));
    nameLabel->setFont(Fonts::systemFont(17));
    nameLabel->setTextAlignment(TextAlignment::Left);
    nameLabel->setTextColor(Qt::black);

    timeLabel = new Label(content);
    timeLabel->setObjectName(QStringLiteral("rowTime"));
    timeLabel->setFont(Fonts::systemFont(12));
    timeLabel->setTextAlignment(TextAlignment::Right);
    timeLabel->setTextColor(QColor(178, 178, 178));

    statusImageView = new ImageView(content);
    statusImageView->setObjectName(QStringLiteral("rowStatus"));
    statusImageView->hide();

    messageLable = new Label(content);
    messageLable->setObjectName(QStringLiteral("rowStatusSummary"));
    messageLable->setFont(Fonts::systemFont(14));
    messageLable->setTextAlignment(TextAlignment::Left);
    messageLable->setTextColor(QColor(0, 0, 0, 153));
    messageLable->hide();

    contentLabel = new Label(content);
    contentLabel->setObjectName(QStringLiteral("rowSummary"));
    contentLabel->setFont(Fonts::systemFont(14));
    contentLabel->setTextAlignment(TextAlignment::Left);
    contentLabel->setTextColor(QColor(0, 0, 0, 153));

    badgeView = new BadgeView(content);
    badgeView->setObjectName(QStringLiteral("rowBadge"));
    badgeView->setBadgeFont(Fonts::systemFont(12));
}

void TOMessageCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double W = Geometry::bounds(contentView()).width();
    const double H = Geometry::bounds(contentView()).height();
    Geometry::setFrame(bgView, QRectF(10, (H - 48) / 2, 48, 48));
    Geometry::setFrame(iconImageView, QRectF(0, 0, 48, 48));
    const QRectF bg = Geometry::frame(bgView);
    const QRectF time(W - 10 - 70, bg.y() + 3, 70, 21);
    Geometry::setFrame(timeLabel, time);
    const double nameX = bg.right() + 10;
    const QRectF name(nameX, time.y(), time.x() - nameX, time.height());
    Geometry::setFrame(nameLabel, name);
    const QRectF status(nameX, bg.bottom() - 1 - name.height() + (name.height() - 13) * 0.5, 11, 13);
    Geometry::setFrame(statusImageView, status);
    const double lineY = bg.bottom() - 1 - name.height();
    Geometry::setFrame(contentLabel, QRectF(nameX, lineY, W - 10 - nameX, name.height()));
    Geometry::setFrame(messageLable, QRectF(status.right(), lineY, W - 13 - nameX, name.height()));
    badgeView->sizeToFit();
    Geometry::setCenter(badgeView, QPointF(bg.right() - 2, bg.top() + 2));
    badgeView->raise();
}

QVariant TOMessageCell::dictionaryWithJsonString(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QVariant parsed = JSON::mutableObjectFromJSONString(text);
    return Values::isMap(parsed) ? parsed : QVariant();
}

QString TOMessageCell::summaryText(const TOMessageListModel& row)
{
    switch (int(Values::integer(row.messageType))) {
    case 11:
        return L("有人添加您为好友");
    case 13:
        return L("有人邀请您进群");
    case 2:
        return row.lastMsg;
    case 3:
        return bracketed("图片");
    case 16:
        return bracketed("语音");
    case 30:
        return bracketed("小视频");
    case 17: case 19: case 22: case 24:
        return bracketed("红包");
    case 18: case 20: case 21:
        return bracketed("转账");
    case 8:
        return bracketed("有人加入群组");
    case 9:
        return bracketed("有人退出群组");
    case 28:
        return bracketed("名片");
    case 29:
        return bracketed("位置");
    case 46:
        return bracketed("阅后即焚");
    case 34:
        // Formatted with "%@": a content without a display text shows "(null)".
        return Values::describe(dictionaryWithJsonString(row.lastMsg).toMap().value(QStringLiteral("msgString")));
    case 32: {
        const QVariant parsed = JSON::objectFromJSONString(row.lastMsg);
        QString name = Values::isMap(parsed) ? Values::string(parsed.toMap().value(QStringLiteral("name"))) : QString();
        const QString myName =
            Values::string(UserDefaults::standard().dictionaryForKey(QStringLiteral("userInfo")).value(QStringLiteral("name")));
        if (!name.isEmpty() && name == myName)
            name = QStringLiteral("您");
        return QStringLiteral("[%1%2]").arg(name, L("撤回了一条消息"));
    }
    case 42:
        return bracketed("请求语音通话");
    case 43:
        return bracketed("语音通话");
    case 44:
        return bracketed("请求视频通话");
    case 45:
        return bracketed("视频通话");
    default:
        return AppLocalizedString(QStringLiteral(""));
    }
}

void TOMessageCell::drawAvatar(const TOMessageListModel& row)
{
    const int type = int(Values::integer(row.messageType));
    if (type == 11) {
        if (m_look.drawsFriendRequestPicture)
            iconImageView->setImage(Images::named(QStringLiteral("new_friend")));
        return;
    }
    const qint64 fromType = Values::integerValue(row.fromType);
    // A one-to-one row without a picture address keeps the cleared avatar.
    if (fromType == 1) {
        if (!m_look.drawsPersonAvatar || row.headImg.isEmpty())
            return;
        loadAvatar(iconImageView, row.headImg, Images::named(QStringLiteral("my_placeholder_image")));
        iconImageView->setCornerRadius(24);
        return;
    }
    // A group whose members are not stored yet keeps the cleared avatar until the list has
    // fetched them.
    if (fromType != 2 || m_memberCount <= 0)
        return;
    const qsizetype count = m_memberCount;
    if (count == 2) {
        iconImageView->setImage(Images::named(QStringLiteral("群聊")));
        return;
    }
    if (count < 3)
        return;
    const double s = m_look.tileSpacing;
    const QImage placeholder = Images::named(m_look.tilePlaceholder);
    const int tiles = count == 3 ? 3 : 4;
    for (int i = 0; i < tiles; ++i) {
        QRectF frame;
        if (count == 3)
            frame = i == 0 ? QRectF(12.5, 0, 23, 23) : QRectF((i - 1) * s, 23, 23, 23);
        else
            frame = QRectF((i / 2) * s, (i % 2) * s, 23, 23);
        auto* tile = new ImageView(iconImageView);
        tile->setObjectName(QStringLiteral("memberTile"));
        tile->setCornerRadius(2);
        tile->setClipsToBounds(true);
        Geometry::setFrame(tile, frame);
        const auto member = m_groupArr.value(i);
        loadAvatar(tile, member ? member->headUrl : QString(), placeholder);
        tile->show();
    }
}

void TOMessageCell::setStoredMembersOfGroup(const QString& groupId)
{
    const auto summary = TOSQDBGroupDataModel::sharedInstance().queryGroupMemberSummaryWithGroupId(groupId, 4);
    setGroupArr(summary.first, summary.count);
}

void TOMessageCell::setMessageList(const std::shared_ptr<TOMessageListModel>& rowPtr)
{
    m_messageList = rowPtr;
    // 1. Reset.
    nameLabel->setText(QString());
    contentLabel->setText(QString());
    iconImageView->cancelImageLoad();
    iconImageView->setImage(QImage());
    iconImageView->setCornerRadius(5);
    const auto tiles = iconImageView->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* tile : tiles)
        delete tile;
    if (!rowPtr)
        return;
    const TOMessageListModel& row = *rowPtr;

    // 2. Background.
    const bool pinned = row.topFlag == QLatin1String("1");
    Geometry::setBackgroundColor(this, m_look.tintsPinned && pinned ? QColor(243, 246, 247) : QColor(Qt::white));
    Geometry::setBackgroundColor(contentView(), Qt::transparent);

    // 3. Avatar.
    drawAvatar(row);

    // 4. Badge: "10086" marks a muted conversation with unread messages, drawn as a dot.
    const QString unread = row.unReadMessageNum;
    const bool muted = unread == QLatin1String("10086");
    badgeView->setBadgeValue(muted ? QStringLiteral("1") : unread);
    badgeView->setTextColor(muted ? QColor(0xff, 0x3b, 0x30) : QColor(Qt::white));
    badgeView->setVisible(!unread.isEmpty() && unread != QLatin1String("0"));

    // 5. Send state.
    const bool sending = row.status == QLatin1String("0");
    const bool failed = row.status == QLatin1String("2");
    if (sending || failed) {
        statusImageView->setImage(Images::named(sending ? QStringLiteral("发送中") : QStringLiteral("叹号")));
        statusImageView->show();
        contentLabel->hide();
        messageLable->show();
    } else {
        statusImageView->hide();
        messageLable->hide();
        contentLabel->show();
    }

    // 6. Name; 7. time.
    nameLabel->setText(row.name);
    const QString me = StringExtension::acquireUserId();
    const double lastTime = double(Values::integerValue(row.lastTime));
    if (!m_look.shiftsOthersTime || row.lastTimeIsPhoneTime(me)) {
        timeLabel->setText(TOGlobals::timeStringForListWith(lastTime));
    } else {
        // The stored clock offset is a 64-bit millisecond count.
        const qint64 offset = UserDefaults::standard().integerForKey(QStringLiteral("syncTime"));
        timeLabel->setText(TOGlobals::serversTimeStringForListWith(lastTime - double(offset)));
    }

    // 8. Summary.
    const int type = int(Values::integer(row.messageType));
    if (type == 11)
        nameLabel->setText(L("新的朋友"));
    else if (type == 13)
        nameLabel->setText(L("群通知"));
    const QString summary = summaryText(row);
    if (type == 2) {
        if (!sending && !failed) {
            contentLabel->setText(summary);
            contentLabel->raise();
        } else {
            messageLable->setText(summary);
        }
    } else {
        contentLabel->setText(summary);
        messageLable->setText(summary);
    }
    badgeView->raise();
    layoutSubviews();
}
