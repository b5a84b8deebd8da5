#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

// A group member with his role: 2 manager ("管理员"), 4 owner ("群主"), others ordinary.
class TOGroupAllInfoModel final {
public:
    // Fills the known keys of dic; other keys are ignored.
    [[nodiscard]] static std::shared_ptr<TOGroupAllInfoModel> initWithDic(const QVariantMap& dic);
    void setValuesForKeysWithDictionary(const QVariantMap& dic);

    QString group_mark_name;
    qint64 role = 0;
    qint64 join_time = 0;
    qint64 user_id = 0;
    QString head_img;
    QString name;
    qint64 groupId = 0;
    QString groupName;
};
