#pragma once

#include <QString>
#include <QStringList>

// Recognition settings of the speech SDK's dictation (a record; the recogniser sets its own
// parameters): speech time-out, silence limits at the end and the beginning of speech,
// punctuation, sample rate, language, accent, whether a dialog is shown and the accent lists.
class IATConfig final {
public:
    // The one instance, made with the defaults.
    static IATConfig& sharedInstance();

    // Puts every field back to its default.
    void defaultSetting();

    QString speechTimeout;
    QString vadEos;
    QString vadBos;
    QString dot;
    QString sampleRate;
    QString language;
    QString accent;
    bool haveView = false;
    QStringList accentIdentifer;
    QStringList accentNickName;

    [[nodiscard]] static QString mandarin() { return QStringLiteral("mandarin"); }
    [[nodiscard]] static QString cantonese() { return QStringLiteral("cantonese"); }
    [[nodiscard]] static QString henanese() { return QStringLiteral("henanese"); }
    [[nodiscard]] static QString chinese() { return QStringLiteral("zh_cn"); }
    [[nodiscard]] static QString english() { return QStringLiteral("en_us"); }
    [[nodiscard]] static QString lowSampleRate() { return QStringLiteral("8000"); }
    [[nodiscard]] static QString highSampleRate() { return QStringLiteral("16000"); }
    [[nodiscard]] static QString isDot() { return QStringLiteral("1"); }
    [[nodiscard]] static QString noDot() { return QStringLiteral("0"); }

private:
    IATConfig();
};
