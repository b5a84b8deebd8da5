#pragma once

#include <QString>
#include <QVariantMap>

// One about-me notice record ("about_me_messages", "history_messages").
class BRMessageModel final {
public:
    BRMessageModel() = default;
    explicit BRMessageModel(const QVariantMap& dictionary);
    [[nodiscard]] static BRMessageModel initWithDictionary(const QVariantMap& dictionary);

    QString headImage;
    QString name;
    QString reply;
    QString buildTime;
    QString feedText;
    QString feedId;
};
