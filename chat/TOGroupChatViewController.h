#pragma once

#include "chat/TOChatScreen.h"
#include "groups/TOGroupSituationViewController.h"

#include <QString>
#include <QVariantMap>

#include <memory>

class TOContactsModel;
class TOGroupModel;
#include "groups/TOGroupInfoModel.h"
#include "storage/TOSQDBGroupDataModel.h"

#include <optional>

// The chat of a group: titled with the group's name and member count, keeping the group's
// member table filled (from the server when it is empty), showing sender names as the
// group's setting says, and writing an "@" mention on a long press of a member's avatar.
class TOGroupChatViewController : public TOChatScreen, public TOGroupSituationViewControllerDelegate {
    Q_OBJECT
public:
    explicit TOGroupChatViewController(QObject* parent = nullptr);
    ~TOGroupChatViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    [[nodiscard]] QString destType() const override { return QStringLiteral("2"); }

    [[nodiscard]] QString groupName() const { return m_groupName; }
    void setGroupName(const QString& name);
    [[nodiscard]] std::shared_ptr<TOGroupModel> groupModel() const { return m_groupModel; }
    void setGroupModel(const std::shared_ptr<TOGroupModel>& group) { m_groupModel = group; }
    [[nodiscard]] const TOGroupInfoModel& groupInfo() const { return m_groupInfo; }
    // Another opener's group record: the title becomes its name and destId its id's integer
    // value (its leading integer; 0 when it has none).
    void setGroupInfo(const TOGroupInfoModel& info);
    [[nodiscard]] bool isDelGroup() const { return m_isDelGroup; }

    void createSubViews() override;
    void reloadGroup();
    void requestDataWithDroppingDownRefresh() override;
    void reloadDataAndTableViewScrollPositionBottom() override;
    std::shared_ptr<TOMessageModel> creatMessageFrameModelWithModel(const QVariant& content, qint64 message, qint64 messageType)
    {
        return creatMessageFrameModel(content, message, messageType);
    }
    void didSendMesage(const QString& text) override;
    // A local text row, neither sent nor stored.
    void addMessage(const QString& text, qint64 from);

    void getGroupMemberInfo();
    // One member's insert into the named member table, its values bound (a quote in a value
    // cannot end it); none when the table is not the group's member table.
    [[nodiscard]] static std::optional<TOSQLStatement> insertSqlWithTableName(const QString& tableName,
                                                                             const TOContactsModel& member,
                                                                             const QString& groupId);
    void refreshGroupName(const QString& name);
    void delGroup() { m_isDelGroup = true; }
    void acquireNewMessage(const QVariantMap& dic);
    void MessageReCall(const QVariantMap& dic);
    void groupInfoButtonOnClick();
    void deleteMsgHistory() override { TOChatScreen::deleteMsgHistory(); }

    // Avatar of a row tapped or long-pressed.
    using TOChatScreen::singleChatCellDidTapIconImageViewWithUserId;
    using TOChatScreen::singleChatCellDidLongPrassTapIconImageViewWithUserId;
    void singleChatCellDidTapIconImageViewWithUserId(qint64 userId);
    void singleChatCellDidLongPrassTapIconImageViewWithUserId(qint64 userId);

protected:
    [[nodiscard]] bool rowShowsName() const override;
    [[nodiscard]] bool displayShowsName() const override { return true; }
    // The sent message's row is drawn again, so its spinner gives way to the sent or failed mark.
    void messageDidEnd() override;
    void redrawAnnouncedMessages() override;
    [[nodiscard]] bool rowWriteSuppressed() const override { return m_isDelGroup; }
    // A lost group's row is not written, but what the open chat showed was read: the row's
    // unread count goes back to the opener's.
    void leftWithRowWriteSuppressed() override;
    void fillSessionRow(TOMessageListModel& row) const override;
    void avatarTapped(qint64 userId) override { singleChatCellDidTapIconImageViewWithUserId(userId); }
    void avatarLongPressed(qint64 userId) override { singleChatCellDidLongPrassTapIconImageViewWithUserId(userId); }
    [[nodiscard]] bool isGroupScreen() const override { return true; }

private:
    [[nodiscard]] QString groupIdText() const { return QString::number(m_destId); }
    void setTitleWithCount(const QString& name, qsizetype count);
    // The person as the member table or friends know him (none when neither does).
    [[nodiscard]] std::shared_ptr<TOContactsModel> knownPerson(const QString& userId) const;

    QString m_groupName;
    std::shared_ptr<TOGroupModel> m_groupModel;
    TOGroupInfoModel m_groupInfo;
    bool m_isDelGroup = false;
    bool m_isSendATType = false;
    qint64 m_mark = 0;
};
