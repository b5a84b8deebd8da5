#pragma once

#include <QString>
#include <QUrl>

// List time texts, the groups in which member nicknames are shown, and video durations.
class TOGlobals final {
public:
    // The conversation-list time of a message time in milliseconds: "刚刚", "N秒前",
    // "N分钟前", "HH:mm", "M-d" or "yyyy-M-d" by age.
    [[nodiscard]] static QString timeStringForListWith(double milliseconds);
    [[nodiscard]] static QString serversTimeStringForListWith(double milliseconds);

    // The current user's list under the user default "userShowNameGroup".
    static void groupShowNameAddGroupIdWith(const QString& groupId);
    static void groupShowNameDeleteGroupIdWith(const QString& groupId);
    [[nodiscard]] static bool groupShowNameIsShowNameIdWith(const QString& groupId);

    // Whole seconds of an MP4 or QuickTime file (its movie header's duration over its time
    // scale); 0 when the file cannot be read as one.
    [[nodiscard]] static double getVideoDuration(const QUrl& fileUrl);

    static constexpr const char* kUserShowNameGroup = "userShowNameGroup";
};
