#pragma once

#include <QString>

// One file of the chat-files list: the name of an app picture used as its icon, the file's
// name, and its time and size as shown.
class TOChatFileModel final {
public:
    QString iconStr;
    QString nameStr;
    QString timeStr;
    QString sizeStr;
};
