#pragma once

#include "translation/TKTranslationModel.h"

#include <QString>

#include <functional>

// The Baidu translate leg: a signed form POST with a JSON reply, in the service's own codes.
// Blocks the calling (worker) thread; the callback runs before the call returns when the
// service answered (with an empty dstText when the reply held no translation).
class TKBaiduTranslator final {
public:
    using CallBack = std::function<void(const TKTranslationModel& model)>;

    static TKBaiduTranslator& sharedTranslator();

    QString translateWithText(const QString& text, const QString& from, const QString& to, const CallBack& callBack,
                              bool* failed = nullptr);

    // The first "trans_result" entry's "dst" of a reply; empty (found false) when there is none.
    [[nodiscard]] static QString translationFromReply(const QByteArray& body, bool* found = nullptr);
    // Lowercase hexadecimal MD5 of the UTF-8 bytes.
    [[nodiscard]] static QString md5(const QString& text);
    // The form body for text with the given salt (signed over the raw text; values
    // percent-encoded). The secret only enters the signature.
    [[nodiscard]] static QByteArray formBody(const QString& text, const QString& from, const QString& to,
                                             const QString& appId, const QString& secret, qint32 salt);

private:
    TKBaiduTranslator() = default;
};
