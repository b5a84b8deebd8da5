#pragma once

#include <QString>

// A person named in a comment or praise line: the name shown and the id handed on when tapped.
class BRCommentUserModel final {
public:
    QString name;
    QString uid;
};
