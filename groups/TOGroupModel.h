#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

class TOContactsModel;

// One chat group as the server sends it and the group store keeps it.
class TOGroupModel final {
public:
    TOGroupModel() = default;

    // A server group dictionary; receiveTip is always "1".
    [[nodiscard]] static std::shared_ptr<TOGroupModel> initWithDic(const QVariantMap& dic);
    // A row of the group table (column name to value, NULL columns absent).
    [[nodiscard]] static std::shared_ptr<TOGroupModel> initWithSQResultSet(const QVariantMap& row);

    QString createTime;
    QString createrId;
    QString descriptions;
    QString detail;
    QString headUrl;
    QString groupId;
    QString name;
    QString markName;
    QString status;
    QString type;
    // "1" notify, "0" muted.
    QString receiveTip;
    QString isShowName;
    // "1": voice to this group goes as WAV.
    QString hifiVoice;
    QList<std::shared_ptr<TOContactsModel>> groupMemberArray;
};
