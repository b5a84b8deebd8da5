#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariantMap>

#include <memory>

class OperationQueue;

// One chat message: the form the engine builds, the chat screens show and the message
// store keeps. Text fields are empty (null) until set.
class TOMessageModel final {
public:
    TOMessageModel() = default;

    // A model filled from a row of the message table (column name to value, NULL columns
    // absent): every text column of the same name, sendStatus as an integer; isHide and
    // isTranslateContentShow on; the isRead column is not read; fromStore on and the
    // receiptSent mark taken from its column.
    [[nodiscard]] static std::shared_ptr<TOMessageModel> initWithSQResultSet(const QVariantMap& row);
    // The one queue for voice downloads, three at a time.
    [[nodiscard]] static OperationQueue& downloadQueue();

    QString fromType;
    QString destId;
    QString fromId;
    QString version;
    QString msgId;
    QString messageType;
    QString content;
    QString durantion;
    QString status;
    QString sendTime;
    QString devType;
    QString translateContent;
    QString audioLocationPath;
    QString isRead;
    QString sessionId;
    QString language_type;
    // 0 not acknowledged, 1 acknowledged, 2 being sent again.
    int sendStatus = 0;
    QString fromName;
    QString imageIconUrl;
    bool isHide = true;
    bool read = false;
    bool hideTime = false;
    QString requestId;
    QImage image;
    QByteArray voiceData;
    int seconds = 0;
    bool isTranslateContentShow = false;
    // Read from the message store (initWithSQResultSet), with the store's own marks below.
    bool fromStore = false;
    // The store's mark that the read receipt of this received message went out.
    bool receiptSent = false;
};
