#pragma once

#include <QString>

// One row of the older notice list: an image, a title, a text and a state.
class TONewFriendModel final {
public:
    enum Type : qint64 { Agreed = 0, Waiting = 1, MayApplyAgain = 2 };

    QString imageName;  // an image of the app's resources
    QString title;
    QString content;
    qint64 type = Waiting;
};
