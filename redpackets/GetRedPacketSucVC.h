#pragma once

#include "app/BaseViewController.h"

#include <QVariantList>
#include <QVariantMap>

#include <memory>

class TOMessageModel;

// The red-packet result: the greeting, the amount the user got in the packet's coin and the
// grab records (names from the friends store, or the group's member table for a group).
class GetRedPacketSucVC final : public BaseViewController {
    Q_OBJECT
public:
    explicit GetRedPacketSucVC(QObject* parent = nullptr);

    void setIsGroup(bool group) { m_isGroup = group; }
    void setPacketInfo(const QVariantList& info) { m_packetInfo = info; }
    void setGetMoneyNum(const QString& amount) { m_getMoneyNum = amount; }
    void setSendPacketType(const QString& type) { m_sendPacketType = type; }
    void setRepacketDic(const QVariantMap& dic) { m_repacketDic = dic; }
    void setMessage(const std::shared_ptr<TOMessageModel>& message) { m_message = message; }

    [[nodiscard]] bool isGroup() const { return m_isGroup; }
    [[nodiscard]] const QVariantList& packetInfo() const { return m_packetInfo; }
    [[nodiscard]] QString getMoneyNum() const { return m_getMoneyNum; }
    [[nodiscard]] QString sendPacketType() const { return m_sendPacketType; }
    // The coin's name: "U币" for "1", "通币" otherwise.
    [[nodiscard]] QString coinName() const;

    void viewDidLoad() override;

private:
    bool m_isGroup = false;
    QVariantList m_packetInfo;
    QString m_getMoneyNum;
    QString m_sendPacketType;
    QVariantMap m_repacketDic;
    std::shared_ptr<TOMessageModel> m_message;
};
