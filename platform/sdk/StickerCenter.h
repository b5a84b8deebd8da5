#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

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

    // One sticker of the catalogue: its code, picture and name.
    struct Sticker {
        QString code;
        QImage image;
        QString name;
    };
    using Stickers = QList<Sticker>;
    using FetchCompletion = std::function<void(const Stickers& stickers)>;
    // What answers fetches: the stickers for codes of a fetch kind. None is installed at
    // first, so every fetch answers an empty list.
    using Catalogue = std::function<Stickers(const QStringList& codes, int kind)>;
    void setCatalogue(Catalogue catalogue) { m_catalogue = std::move(catalogue); }

    // Fetches the stickers for codes (kind 4: by their codes), answering later on the main
    // queue; the answer is dropped when the context has gone by then.
    void fetchStickers(const QStringList& codes, int kind, FetchCompletion completion, QObject* context = nullptr);

private:
    StickerCenter() = default;
    QString m_appId;
    QString m_secret;
    int m_language = LanguageChinese;
    int m_region = RegionChina;
    Catalogue m_catalogue;
};
