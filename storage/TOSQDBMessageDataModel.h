#pragma once

#include "storage/SQLiteStore.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>

class TOMessageModel;
class TOMessageListModel;

// The signed-in user's messages (table MessageData) and conversation rows (table
// SessionList) in "MessageData_<user id>.db". Every sharedInstance() call makes a new store
// object for the user signed in at that moment; callers use it for one operation.
class TOSQDBMessageDataModel final : public SQLiteStore {
public:
    [[nodiscard]] static std::shared_ptr<TOSQDBMessageDataModel> sharedInstance();
    // The store for the current user without keeping it as the current object. The
    // benchmark and tests use it; the app goes through sharedInstance().
    TOSQDBMessageDataModel();

    void initDataBase() override;
    void resetDataBasePath() {}

    // Messages.
    void upDataToDataBaseWithDic(const QVariantMap& dic);
    // Adds the row of a message whose msgId the caller found not stored; true when it was added.
    bool insertNewMessageWithDic(const QVariantMap& dic);
    void updataStatusToDataBase(const QVariantMap& dic);
    void upDataToDataBaseWithmessageModel(const TOMessageModel& message);
    void updataStatusToDataBaseWithModel(const TOMessageModel& message);
    void updataStatusToChatDataBaseUserStatus(const QString& msgId, const QString& status);
    void updataStatusToChatDataBaseUserMessageType(const QString& msgId, const QString& messageType);
    bool deleteDataFromDataBaseWithmsgId(const QString& msgId);
    bool deleteDataFromDataBaseWithUid(const QString& sessionId);
    void deleteDataBase();
    [[nodiscard]] QList<std::shared_ptr<TOMessageModel>> queryDataFromDataBaseWithmsgId(const QString& msgId);
    // The conversation's history, newest first.
    [[nodiscard]] QList<std::shared_ptr<TOMessageModel>> queryDataFromDataBaseWithUid(const QString& sessionId);
    [[nodiscard]] QList<std::shared_ptr<TOMessageModel>> queryDataFromDataBaseWithmessageType(qint64 messageType,
                                                                                          const QString& sessionId);
    // A page of 20, newest first, from offset.
    [[nodiscard]] QList<std::shared_ptr<TOMessageModel>> queryDataFromeDataBaseWithDicSessionId(const QString& sessionId,
                                                                                            qint64 count);
    [[nodiscard]] bool isExistWithMsgId(const QString& msgId);
    // Friend requests and group notices already counted, by their msgId (the newest 2000 are
    // kept). mark... is false when SQLite refused the row (or the id is empty).
    [[nodiscard]] bool isNoticeReceivedWithMsgId(const QString& msgId);
    bool markNoticeReceivedWithMsgId(const QString& msgId);
    // Received messages taken in before they could be stored or dropped (one waits for the server's
    // word on its sender or group, for its translation or its voice file), each as it came, by its
    // msgId, in arrival order. Once decided only its msgId stays (the newest kDecidedIncomingKept),
    // so that the same message handed out again is decided at once. keep... is false when SQLite
    // refused the row; a msgId waiting already keeps its row and its place, one decided before
    // waits again.
    static constexpr int kDecidedIncomingKept = 2000;
    bool keepIncomingWithMsgId(const QString& msgId, const QVariantMap& message);
    bool decideIncomingWithMsgId(const QString& msgId);
    [[nodiscard]] bool isIncomingDecidedWithMsgId(const QString& msgId);
    // The messages still waiting, oldest first; a row that does not read back as a message with
    // its own msgId is decided and left out.
    [[nodiscard]] QList<QVariantMap> waitingIncoming();
    // The "sendTime" of the conversation's newest message as an integer, 0 when it has none;
    // reads that one value only, however large the conversation or its messages.
    [[nodiscard]] qint64 newestSendTimeWithSessionId(const QString& sessionId);
    // The same message's "sendTime" as stored (the greatest text); a null text when it has none.
    [[nodiscard]] QString newestSendTimeTextWithSessionId(const QString& sessionId);

    // Runs writes (of this store's file) as one whole: a transaction of their own, a savepoint
    // inside a batch. False, with none of them kept, when writes returns false or SQLite refuses
    // the transaction.
    bool writeTogether(const std::function<bool()>& writes);

    // Conversation rows.
    void upDataToSessionListWithSessionModel(const TOMessageListModel& row);
    void updataStatusToSessionListWithModel(const TOMessageListModel& row);
    void upDataToSessionListWithDic(const QVariantMap& dic);
    void updataStatusToSessionList(const QVariantMap& dic);
    [[nodiscard]] QList<std::shared_ptr<TOMessageListModel>> querySessionListWithmsgId(const QString& sessionId);
    // Every row: pinned rows first, each part newest first (lastTime compared as a number).
    [[nodiscard]] QList<std::shared_ptr<TOMessageListModel>> queryDataFromSessionAllList();
    // How often every row was read (queryDataFromSessionAllList), through any store object.
    [[nodiscard]] static quint64 wholeListReads() { return s_wholeListReads.load(); }
    void queryNumberFromeDataBaseWithdestId(const QString& sessionId, const QString& num, const QString& message,
                                            const QString& time, const QVariant& messageType,
                                            const QVariant& version, const QString& fromId);
    // The same columns of a row known to exist, in one statement; false when SQLite refused it.
    // Announces nothing: the caller's own announcement follows.
    bool updateSessionRowWithSessionId(const QString& sessionId, const QString& num, const QString& message,
                                       const QString& time, const QVariant& messageType, const QVariant& version,
                                       const QString& fromId);
    void updateUserInfoToDataBase(const QString& sessionId, const QString& head, const QString& name,
                                  const QString& unRead);
    [[nodiscard]] qint64 getNumberFromDataBase(const QString& sessionId);
    void updataIDToDataBase(const QString& sessionId);
    // The sum of every row's unread count; a muted row with unread messages adds 10086.
    [[nodiscard]] qint64 updataNumberToDataBase();
    // The unread sum for the badges: the muted mark "10086" adds nothing, negative counts
    // count as 0.
    [[nodiscard]] qint64 unreadSumWithoutMuted();
    void updataSessionListTopFlagWithSessionId(const QString& sessionId, const QString& topFlag);
    bool deleteSessionWithSessionId(const QString& sessionId);
    void updateSessionDisturbFlagWithSessionId(const QString& sessionId, const QString& disturbFlag);
    void updateSessionUserMarkNameWithSessionId(const QString& sessionId, const QString& markName);
    [[nodiscard]] bool querySessionDisturbFlagWithSessionId(const QString& sessionId);

    [[nodiscard]] static QString timestampSwitchTime(qint64 seconds, const QString& format);

    // The conversation id of a message dictionary: "%@00000%@" of fromType and the peer.
    [[nodiscard]] static QString sessionIdForMessage(const QVariantMap& dic);
    // The file of a user: Documents/MessageData_<id>.db, or an empty text when the id
    // cannot be part of a file name.
    [[nodiscard]] static QString databasePathForUser(const QString& userIdText);

private:
    QString m_messageDatadbPath;
    static inline std::atomic<quint64> s_wholeListReads{0};
};
