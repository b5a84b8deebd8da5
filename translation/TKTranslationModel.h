#pragma once

#include "translation/XBCodingObject.h"

#include <QList>
#include <QString>

// One translation: the text, the service codes it went between, and the result.
// Archivable by field name.
class TKTranslationModel final : public XBCodingObject {
public:
    QString srcText;
    QString srcLanguageCode;
    QString dstText;
    QString dstLanguageCode;

    TKTranslationModel() = default;
    TKTranslationModel(QString src, QString srcCode, QString dst, QString dstCode)
        : srcText(std::move(src)), srcLanguageCode(std::move(srcCode)), dstText(std::move(dst)),
          dstLanguageCode(std::move(dstCode))
    {
    }
    TKTranslationModel(const TKTranslationModel&) = default;
    TKTranslationModel& operator=(const TKTranslationModel&) = default;

    // A list of records as archive bytes and back (unreadable entries are dropped).
    [[nodiscard]] static QByteArray archivedList(const QList<TKTranslationModel>& models);
    [[nodiscard]] static QList<TKTranslationModel> unarchivedList(const QByteArray& data);

protected:
    [[nodiscard]] const char* className() const override { return "TKTranslationModel"; }
    [[nodiscard]] QStringList fieldNames() const override;
    [[nodiscard]] QString* fieldNamed(const QString& name) override;
};
