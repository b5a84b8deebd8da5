#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class BadgeView;
class ImageView;
class Label;
class TOContactsModel;
class TOMessageListModel;

// A row of the conversation list (reuse identifier "messageCell", 68 points high): the
// avatar (a person's picture, a mosaic of member pictures for a group, or the
// friend-request picture), the unread badge or the dot of a muted conversation, the name,
// the time, a send-state icon and a one-line summary of the last message. Each
// setMessageList() redraws the whole row, so a reused row keeps nothing of the last one.
class TOMessageCell : public TableViewCell {
    Q_OBJECT
public:
    using Members = QList<std::shared_ptr<TOContactsModel>>;

    explicit TOMessageCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           const QString& reuseIdentifier = QStringLiteral("messageCell"), QWidget* parent = nullptr);

    // The members of the group drawn next (only their headUrl is read); set before the row.
    void setGroupArr(const Members& members) { setGroupArr(members, members.size()); }
    // The first members (at least four, or all) and the number of all.
    void setGroupArr(const Members& firstMembers, qsizetype count)
    {
        m_groupArr = firstMembers;
        m_memberCount = count;
    }
    // The group's stored members, as far as the row shows them (the first four and the count).
    void setStoredMembersOfGroup(const QString& groupId);
    [[nodiscard]] const Members& groupArr() const { return m_groupArr; }
    [[nodiscard]] qsizetype memberCount() const { return m_memberCount; }
    // Stores the conversation and fills the row from it.
    void setMessageList(const std::shared_ptr<TOMessageListModel>& row);
    [[nodiscard]] const std::shared_ptr<TOMessageListModel>& messageList() const { return m_messageList; }

    void layoutSubviews() override;

    // The JSON object a text holds; an invalid value when it holds none.
    [[nodiscard]] static QVariant dictionaryWithJsonString(const QString& text);
    // The summary line of a conversation's last message, by its kind.
    [[nodiscard]] static QString summaryText(const TOMessageListModel& row);

    QWidget* bgView = nullptr;
    ImageView* iconImageView = nullptr;
    BadgeView* badgeView = nullptr;
    Label* nameLabel = nullptr;
    Label* timeLabel = nullptr;
    Label* contentLabel = nullptr;
    ImageView* statusImageView = nullptr;
    Label* messageLable = nullptr;

protected:
    // Where the search list's row differs from the list's.
    struct Look {
        bool tintsPinned = true;
        bool drawsFriendRequestPicture = true;
        bool drawsPersonAvatar = true;
        double tileSpacing = 25;
        QString tilePlaceholder = QStringLiteral("my_placeholder_image");
        bool shiftsOthersTime = true;
    };
    TOMessageCell(const Look& look, TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent);

private:
    void build();
    void drawAvatar(const TOMessageListModel& row);

    Look m_look;
    Members m_groupArr;
    qsizetype m_memberCount = 0;
    std::shared_ptr<TOMessageListModel> m_messageList;
};

// A row of the conversation search list (reuse identifier "Cell", 66 points high): the list's
// row without the pinned tint, the friend-request picture and person avatars, with closer
// member tiles and times never shifted by the clock offset.
class ToMessageGroupCell final : public TOMessageCell {
    Q_OBJECT
public:
    explicit ToMessageGroupCell(TableViewCellStyle style = TableViewCellStyle::Default,
                                const QString& reuseIdentifier = QStringLiteral("Cell"), QWidget* parent = nullptr);
};
