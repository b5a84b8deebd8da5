#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

// A local person entry of a search list or of the group manager picker, filled from a
// dictionary whose keys are the field names; other keys are ignored, and a value that is
// not a text, a number or a bool leaves its field unset.
class TOFriendsInfoModel final {
public:
    [[nodiscard]] static std::shared_ptr<TOFriendsInfoModel> initWithDic(const QVariantMap& dic);
    void setValuesForKeysWithDictionary(const QVariantMap& dic);
    // Does nothing for a key that is not a field.
    void setValueForKey(const QString& key, const QVariant& value);

    QString create_time;
    QString friend_id;  // user id
    QString head_img;   // avatar address
    QString mark_name;  // name to show
    QString star_time;
    QString start_mark;
    QString mobile;         // phone number
    QString searchContent;  // the text to highlight
    QString name;
};
