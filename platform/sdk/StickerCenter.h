#pragma once

#include <QString>

// The sticker-keyboard SDK's shared centre: set up with the application id and secret, the
// SDK language and region. The sticker service itself is not reachable from this machine;
// isReady() tells whether the set-up was complete.
class StickerCenter final {
public:
    enum Language { LanguageChinese = 0, LanguageEnglish = 1 };
    enum Region { RegionChina = 0, RegionOther = 1 };

    static StickerCenter& sharedCenter();

    // Each 32 lower-case hexadecimal characters; a malformed value is logged and the centre
    // stays not ready.
    void setAppId(const QString& appId, const QString& secret);
    void setSdkLanguage(int language) { m_language = language; }
    void setSdkRegion(int region) { m_region = region; }

    [[nodiscard]] QString appId() const { return m_appId; }
    [[nodiscard]] int sdkLanguage() const { return m_language; }
    [[nodiscard]] int sdkRegion() const { return m_region; }
    [[nodiscard]] bool isReady() const { return !m_appId.isEmpty() && !m_secret.isEmpty(); }
    void reset();

private:
    StickerCenter() = default;
    QString m_appId;
    QString m_secret;
    int m_language = LanguageChinese;
    int m_region = RegionChina;
};
