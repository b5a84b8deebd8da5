#pragma once

#include "translation/TKTranslationModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The web translation page leg: a GET whose GB 18030 page carries the translation between
// "TRANSLATED_TEXT='" and "';". Same blocking contract as the Baidu leg.
class TKGoogleTranslator final {
public:
    using CallBack = std::function<void(const TKTranslationModel& model)>;

    static TKGoogleTranslator& sharedTranslator();

    QString translateWithText(const QString& text, const QString& from, const QString& to, const CallBack& callBack,
                              bool* failed = nullptr);

    // Bytes decoded as GB 18030.
    [[nodiscard]] static QString UTF8StringWithHZGB2312Data(const QByteArray& data);
    // The pieces found between the markers, an empty list when the start marker never occurs;
    // nothing (no list) when either marker is empty.
    [[nodiscard]] static std::optional<QStringList> componentsSeparatedFromString(const QString& start,
                                                                                  const QString& end,
                                                                                  const QString& text);

private:
    TKGoogleTranslator() = default;
};
