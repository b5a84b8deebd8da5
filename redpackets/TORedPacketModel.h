#pragma once

#include "redpackets/TORedPacketHistory.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class TOContactsModel;
class TOAccountModel;

// The client's record of one red packet: from a chat message's content (one-to-one or group),
// from the group sending form, from a packet record or from a packet reply with its grabs. A
// plain value; an absent key leaves its field empty, and a text that is no number reads as 0.
//
// Content of a red-packet message (type 17): one-to-one {"msg", "lypacketId", "sendPacketType"}
// built by the sending screen; group {"lyRedPacketId", "sendPacketType", "msg", "redPacketId",
// "destId", "userId", "destType", "redPacketCount", "redPacketType", "redPacketAmount"} posted
// by the server.
class TORedPacketModel final {
public:
    TORedPacketModel() = default;

    // A one-to-one content or the group form's dictionary.
    [[nodiscard]] static TORedPacketModel initWithDic(const QVariantMap& dic);
    // A group content: "redPacketId" fills both packet ids, "lyRedPacketId" the open id.
    [[nodiscard]] static TORedPacketModel initWithGroupDic(const QVariantMap& dic);
    // A packet record (no grabs).
    [[nodiscard]] static TORedPacketModel initWithRedPacketDic(const QVariantMap& dic);
    // A packet reply: "redPacket" sub-dictionary, "lyredPacketId", "redPacketId", "time" and the
    // grabs "redPacketHistory"; bestUid is set once when every share has been taken.
    [[nodiscard]] static TORedPacketModel initWithDataDic(const QVariantMap& dic);

    // The sender's fields from a person or the current account.
    void creatModelWithContactModel(const TOContactsModel& contact);
    void creatModelWithAccountModel(const TOAccountModel& account);

    // What is not yet taken: amount × (count − grabs) for a normal packet, amount − the grabs'
    // sum for a lucky one; summed in cents, so 10 − 3.5 − 2.25 is exactly 4.25. Never below 0
    // and always finite: an amount that is negative or no finite number reads as 0.
    [[nodiscard]] double redPacketModelSurplusMoney() const;
    // The grabber of the largest amount (the first of equal ones) once every share is gone; else "".
    [[nodiscard]] QString returnBestUserId() const;
    // rushedTime in words: "1时2分5秒", "1分1秒", "59秒".
    [[nodiscard]] QString redPacketRushedTime() const;

    QString userId;
    QString destId;
    QString fromUserHeadImg;
    QString fromUserName;
    QString redpacketId;
    QString redpacketContent;
    QString destType;
    QString redPacketAmount;
    QString redPacketCount;
    QString redPacketType;
    QString sendTime;
    QString status;
    QString headUrl;
    QString name;
    QList<TORedPacketHistory> redPacketHistoryArray;
    QString rushedTime;
    QString bestUid;
    QString lyredPacketId;
    QString redPacketId;
    QString fromId;
};
