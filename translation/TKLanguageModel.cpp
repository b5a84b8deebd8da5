#include "translation/TKLanguageModel.h"

#include "platform/foundation/Resources.h"
#include "platform/foundation/Values.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

#include <functional>

namespace {

const char* const kFields[] = {
    "language_name",  "language_code",  "apple_language_code", "baidu_translation_flag", "google_translation_flag",
    "google_tts_flag", "google_ocr_flag", "nuance_asr_flag",     "apple_flag",             "language_id",
};

QString* field(TKLanguageModel& model, int index)
{
    QString* fields[] = {
        &model.language_name,   &model.language_code,   &model.apple_language_code, &model.baidu_translation_flag,
        &model.google_translation_flag, &model.google_tts_flag, &model.google_ocr_flag, &model.nuance_asr_flag,
        &model.apple_flag,      &model.language_id,
    };
    return fields[index];
}

TKLanguageModel lastMatch(const std::function<bool(const TKLanguageModel&)>& matches)
{
    TKLanguageModel answer;
    const QList<TKLanguageModel> rows = TKLanguageModel::languages();
    for (const TKLanguageModel& row : std::as_const(rows)) {
        if (matches(row))
            answer = row;
    }
    return answer;
}

}  // namespace

TKLanguageModel::TKLanguageModel(const QVariantMap& dictionary)
{
    for (int i = 0; i < int(std::size(kFields)); ++i) {
        const QVariant value = dictionary.value(QLatin1String(kFields[i]));
        if (!Values::isMissing(value))
            *field(*this, i) = Values::string(value);
    }
}

bool TKLanguageModel::isEmpty() const
{
    TKLanguageModel copy = *this;
    for (int i = 0; i < int(std::size(kFields)); ++i) {
        if (!field(copy, i)->isNull())
            return false;
    }
    return true;
}

QVariantMap TKLanguageModel::dictionary() const
{
    QVariantMap map;
    TKLanguageModel copy = *this;
    for (int i = 0; i < int(std::size(kFields)); ++i) {
        if (!field(copy, i)->isNull())
            map.insert(QLatin1String(kFields[i]), *field(copy, i));
    }
    return map;
}

namespace {

QMutex tablePathMutex;
QString tablePathOverride;

}  // namespace

QString TKLanguageModel::tablePath()
{
    {
        QMutexLocker lock(&tablePathMutex);
        if (!tablePathOverride.isEmpty())
            return tablePathOverride;
    }
    return Resources::path(QStringLiteral("TranslationKit.bundle/language_data.json"));
}

void TKLanguageModel::setTablePath(const QString& path)
{
    QMutexLocker lock(&tablePathMutex);
    tablePathOverride = path;
}

namespace {

QVariantList parseLanguageTable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return {};
    QVariantList objects;
    for (const QJsonValue& element : doc.array()) {
        if (element.isObject())
            objects.append(element.toObject().toVariantMap());
    }
    return objects;
}

// The table as the file holds it now: read and parsed again at every call.
QVariantList readLanguageTable()
{
    const QString path = TKLanguageModel::tablePath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    return parseLanguageTable(path);
}

}  // namespace

QVariantList TKLanguageModel::languageDictionaries()
{
    return readLanguageTable();
}

QList<TKLanguageModel> TKLanguageModel::languages()
{
    const QVariantList dictionaries = readLanguageTable();
    QList<TKLanguageModel> rows;
    rows.reserve(dictionaries.size());
    for (const QVariant& object : dictionaries)
        rows.append(TKLanguageModel(object.toMap()));
    return rows;
}

TKLanguageModel TKLanguageModel::languageWithDictionary(const QVariantMap& dictionary)
{
    return TKLanguageModel(dictionary);
}

TKLanguageModel TKLanguageModel::queryLanguagesWithCode(const QString& code)
{
    if (code.isNull())
        return {};
    return lastMatch([&](const TKLanguageModel& row) { return row.language_code == code; });
}

TKLanguageModel TKLanguageModel::queryLanguagesWithAppleCode(const QString& code)
{
    if (code.isNull())
        return {};
    return lastMatch([&](const TKLanguageModel& row) {
        if (row.apple_language_code == code)
            return true;
        return !row.apple_language_code.isEmpty() && code.startsWith(row.apple_language_code);
    });
}

TKLanguageModel TKLanguageModel::queryLanguagesWithLanguageType(const QString& languageId)
{
    if (languageId.isNull())
        return {};
    return lastMatch([&](const TKLanguageModel& row) { return row.language_id == languageId; });
}

bool TKLanguageModel::belongsToLanguages(const QString& code)
{
    if (code.isNull())
        return false;
    const QList<TKLanguageModel> rows = TKLanguageModel::languages();
    for (const TKLanguageModel& row : std::as_const(rows)) {
        if (row.language_code == code)
            return true;
    }
    return false;
}

TKLanguageModel TKLanguageModel::queryLanguagesWithVoiceFlag(const QString& voiceFlag)
{
    if (voiceFlag.isNull())
        return {};
    return lastMatch([&](const TKLanguageModel& row) { return row.apple_flag == voiceFlag; });
}

QList<TKLanguageModel> TKLanguageModel::hasMicroLanguages()
{
    QList<TKLanguageModel> found;
    const QList<TKLanguageModel> rows = TKLanguageModel::languages();
    for (const TKLanguageModel& row : std::as_const(rows)) {
        if (!row.nuance_asr_flag.isEmpty() || !row.apple_flag.isEmpty())
            found.append(row);
    }
    return found;
}

QStringList TKLanguageModel::fieldNames() const
{
    QStringList names;
    for (const char* name : kFields)
        names.append(QLatin1String(name));
    return names;
}

QString* TKLanguageModel::fieldNamed(const QString& name)
{
    for (int i = 0; i < int(std::size(kFields)); ++i) {
        if (name == QLatin1String(kFields[i]))
            return field(*this, i);
    }
    return nullptr;
}
