#pragma once

#include "chatdisplay/TOChatFileModel.h"

#include <QList>
#include <QString>

// One section of the chat-files list: its heading (such as a month) and its files.
class TOChatFileGroupModel final {
public:
    QString timeStr;
    QList<TOChatFileModel> chatFileArray;
};
