#pragma once

#include "translation/XBCodingObject.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// One row of the translation kit's language table (TranslationKit.bundle/language_data.json):
// what the language is called, the kit's own code, the UI-language code that maps to it,
// the id messages carry, and each outside service's code (empty: not supported there).
// A field whose key is missing stays a null text; the empty row has every field null.
class TKLanguageModel final : public XBCodingObject {
public:
    QString language_name;
    QString language_code;
    QString apple_language_code;
    QString baidu_translation_flag;
    QString google_translation_flag;
    QString google_tts_flag;
    QString google_ocr_flag;
    QString nuance_asr_flag;
    QString apple_flag;
    QString language_id;

    TKLanguageModel() = default;
    explicit TKLanguageModel(const QVariantMap& dictionary);
    TKLanguageModel(const TKLanguageModel&) = default;
    TKLanguageModel& operator=(const TKLanguageModel&) = default;

    void setLanguage_name(const QString& name) { language_name = name; }
    void setApple_language_code(const QString& code) { apple_language_code = code; }

    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] QVariantMap dictionary() const;

    // The table file, read and parsed at each call.
    [[nodiscard]] static QList<TKLanguageModel> languages();
    // The raw objects of the table file, in file order (non-objects skipped).
    [[nodiscard]] static QVariantList languageDictionaries();
    [[nodiscard]] static TKLanguageModel languageWithDictionary(const QVariantMap& dictionary);
    // The last row whose language_code equals code; the empty row when none does.
    [[nodiscard]] static TKLanguageModel queryLanguagesWithCode(const QString& code);
    // The last row whose apple_language_code equals code or begins it ("en" matches
    // "en-US"); a row with an empty code matches only an empty argument.
    [[nodiscard]] static TKLanguageModel queryLanguagesWithAppleCode(const QString& code);
    // The last row whose language_id equals the id.
    [[nodiscard]] static TKLanguageModel queryLanguagesWithLanguageType(const QString& languageId);
    // The last row whose apple_flag (the platform voice's language) equals the flag.
    [[nodiscard]] static TKLanguageModel queryLanguagesWithVoiceFlag(const QString& voiceFlag);
    // True when some row's language_code equals code; a null code never does.
    [[nodiscard]] static bool belongsToLanguages(const QString& code);
    // The rows with voice input (nuance_asr_flag or apple_flag non-empty), in file order.
    [[nodiscard]] static QList<TKLanguageModel> hasMicroLanguages();

    // The table file: TranslationKit.bundle/language_data.json among the resources.
    [[nodiscard]] static QString tablePath();
    // Reads another table file instead (tests and tools); an empty path restores the default.
    static void setTablePath(const QString& path);

protected:
    [[nodiscard]] const char* className() const override { return "TKLanguageModel"; }
    [[nodiscard]] QStringList fieldNames() const override;
    [[nodiscard]] QString* fieldNamed(const QString& name) override;
};
