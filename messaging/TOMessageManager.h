#pragma once

#include <QString>
#include <QVariant>

#include <functional>

// The server side of per-conversation settings, red packets, message history and money
// transfers. Every operation posts a form with the current user's "userId" and reports
// completed(1, data) when the reply's code is 1, completed(-1, data) otherwise, and
// completed(-1, {"error": description}) when the request itself failed. Main queue.
class TOMessageManager final {
public:
    using Completed = std::function<void(int result, const QVariant& data)>;

    static TOMessageManager& sharedInstance();

    // receiveTip "0" mutes, "1" notifies; destType "1" friend, "2" group.
    static void userSetIgonreWithDestId(const QString& destId, const QString& destType, const QString& receiveTip,
                                        Completed completed);
    // isGroupOrFriend "1" group, "2" friend; isDistory "1" high-quality voice on, "0" off.
    static void userSetHifiWithDestId(const QString& destId, const QString& isGroupOrFriend, const QString& isDistory,
                                      Completed completed);
    // Data is the whole reply.
    static void sendRedPacketWithdestId(const QString& destId, const QString& destType, const QString& redPacketAmount,
                                        const QString& redPacketContent, const QString& redPacketCount,
                                        const QString& redPacketType, Completed completed);
    // Data is the whole reply.
    static void openRedPacketWithredPacketId(const QString& redPacketId, Completed completed);
    static void getRedPacketHistoryWithredPacketId(const QString& redPacketId, Completed completed);
    static void sessionSetTopWithdestId(const QString& destId, const QString& destType, Completed completed);
    static void sessionCancleTopWithdestId(const QString& destId, const QString& destType, Completed completed);
    // size and startMsgId are sent only when given (not null).
    static void getMsgHistoryWithdestId(const QString& destId, const QString& destType, const QString& size,
                                        const QString& startMsgId, Completed completed);
    // msg is sent only when given; payPwd is the pay password's MD5 text. The userId argument
    // is not sent: the current user is. A refusal gives completed(-1, nothing).
    static void tranferToUserWithdestId(const QString& destId, const QString& amount, const QString& msg,
                                        const QString& payPwd, const QString& userId, Completed completed);
    static void tranferStatusWithtransId(const QString& transId, const QString& userId, Completed completed);
    static void confimTransferWithtransId(const QString& transId, const QString& userId, Completed completed);

private:
    TOMessageManager() = default;
};
