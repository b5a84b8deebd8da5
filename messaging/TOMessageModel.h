#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <iterator>
#include <memory>

class OperationQueue;

// One chat message: the form the engine builds, the chat screens show and the message
// store keeps. Text fields are empty (null) until set.
class TOMessageModel final {
public:
    TOMessageModel() = default;

    // A model filled from a row of the message table (column name to value, NULL columns
    // absent): every text column of the same name, sendStatus as an integer; isHide and
    // isTranslateContentShow on; the isRead column is not read.
    [[nodiscard]] static std::shared_ptr<TOMessageModel> initWithSQResultSet(const QVariantMap& row);
    // The columns of the message table that initWithSQResultSet reads, in one order; and the same
    // model made of a row's values in that order (value(i) of storedColumns()[i]; a NULL column an
    // invalid value): for a store that reads many rows without a dictionary for each.
    [[nodiscard]] static const QStringList& storedColumns();
    template <class Value>
    [[nodiscard]] static std::shared_ptr<TOMessageModel> initWithStoredValues(const Value& value);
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
};

namespace TOMessageModelColumns {

// The text columns and their fields, first in storedColumns(); then the two columns below,
// read with more care.
struct TextColumn {
    const char* name;
    QString TOMessageModel::*field;
};
inline constexpr TextColumn kTextColumns[] = {
    {"fromType", &TOMessageModel::fromType},       {"destId", &TOMessageModel::destId},
    {"fromId", &TOMessageModel::fromId},           {"version", &TOMessageModel::version},
    {"msgId", &TOMessageModel::msgId},             {"messageType", &TOMessageModel::messageType},
    {"content", &TOMessageModel::content},         {"durantion", &TOMessageModel::durantion},
    {"status", &TOMessageModel::status},           {"sendTime", &TOMessageModel::sendTime},
    {"devType", &TOMessageModel::devType},         {"translateContent", &TOMessageModel::translateContent},
    {"sessionId", &TOMessageModel::sessionId},     {"fromName", &TOMessageModel::fromName},
    {"imageIconUrl", &TOMessageModel::imageIconUrl}, {"language_type", &TOMessageModel::language_type}};
inline constexpr int kAudioLocationPath = int(std::size(kTextColumns));
inline constexpr int kSendStatus = kAudioLocationPath + 1;

// A value as text the way it comes; a missing one gives a null text.
[[nodiscard]] QString text(const QVariant& value);
// The fields that the store's checks set.
void finishStored(TOMessageModel& model, const QString& audioLocationPath, const QString& sendStatus);

}  // namespace TOMessageModelColumns

template <class Value>
std::shared_ptr<TOMessageModel> TOMessageModel::initWithStoredValues(const Value& value)
{
    namespace columns = TOMessageModelColumns;
    auto model = std::make_shared<TOMessageModel>();
    for (int i = 0; i < int(std::size(columns::kTextColumns)); ++i)
        (*model).*columns::kTextColumns[i].field = columns::text(value(i));
    columns::finishStored(*model, columns::text(value(columns::kAudioLocationPath)),
                          columns::text(value(columns::kSendStatus)));
    return model;
}
