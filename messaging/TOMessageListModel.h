#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class TOMessageModel;

// One row of the conversation list: a one-to-one or group conversation, or a notice row.
class TOMessageListModel final {
public:
    TOMessageListModel() = default;

    // A row read from the conversation table (column name to value, NULL columns absent):
    // texts of their columns; disturbFlag as "%@" formats the column ("(null)" for NULL);
    // messageType and version as numbers from the integer value of their column texts.
    [[nodiscard]] static std::shared_ptr<TOMessageListModel> initWithSQResultSet(const QVariantMap& row);
    // The row of a received or stored message's conversation; stored when it names a
    // friend, a stored group or a notice kind (10, 11, 13).
    [[nodiscard]] static std::shared_ptr<TOMessageListModel> initWithNewMessage(const QVariantMap& message);
    // Counts a received message in its conversation's row, as the conversation list shows it:
    // the row's unread count becomes its stored count plus one ("10086" when the conversation is
    // muted), and its last message, time and type the message's unless the message is older than
    // the row's newest; a conversation without row gets one (initWithNewMessage:, counted 1).
    // The user's own messages count nothing. Writes only; the caller makes them one with the
    // message's own row. False when a write was refused. row, when given, is the conversation's
    // stored row as the caller knows it (read here when it holds none), and holds it as written.
    static bool countReceivedMessage(const QVariantMap& message, std::shared_ptr<TOMessageListModel>* row = nullptr);
    // The id of the row initWithNewMessage: makes for a one-to-one or group message ("%@00000%@"
    // of the kind and the peer); empty for a message of another kind.
    [[nodiscard]] static QString listKeyForMessage(const QVariantMap& message);
    // Updates the row of the message's conversation: unread "0" and the message as last.
    static void upDataSessionListWithMessage(const TOMessageModel& message);

    // Whether the row's time is on the phone's clock, as the row shows it: its last message is
    // the signed-in user me's (or nobody is signed in); anybody else's carries the server's time.
    [[nodiscard]] bool lastTimeIsPhoneTime(const QString& me) const;
    // Orders rows newest first on the clock the rows show their times on, the phone's: anybody
    // else's time less "syncTime" (the server's clock minus the phone's, in ms). Rows of equal
    // times keep their order; without an offset nothing moves.
    static void sortNewestFirst(QList<std::shared_ptr<TOMessageListModel>>& rows);
    // Puts row into rows, ordered as the stored list is (pinned rows first, each part newest first
    // as sortNewestFirst orders it), before any row of the same time.
    static void insertInListOrder(QList<std::shared_ptr<TOMessageListModel>>& rows,
                                  const std::shared_ptr<TOMessageListModel>& row);

    QString fromType;
    QString destId;
    QString topFlag;
    QString disturbFlag;
    QString headImg;
    QString lastMsg;
    QString fromId;
    QString lastTime;
    QString name;
    QString unReadMessageNum;
    // A number when read from a row; otherwise whatever the caller set (bound unchanged).
    QVariant messageType;
    QString status;
    QVariant version;
    QString hidden;
    QString sessionId;
};
