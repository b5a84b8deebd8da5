#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;
class TextView;
class StickerKeyboard;
class StickerPopover;

// What the sticker centre tells the screen that uses it.
class StickerCenterDelegate {
public:
    virtual ~StickerCenterDelegate() = default;
    // A sticker chosen on the sticker keyboard / in the shortcut popover.
    virtual void stickerCenterDidSelectSticker(const QString& code, const QString& name) {}
    virtual void stickerCenterDidSelectSuggestedSticker(const QString& code, const QString& name) {}
    // The sticker keyboard's send key.
    virtual void stickerCenterDidClickSendButton(TextView* input) {}
    // The transparent area over the input while the sticker keyboard is attached was tapped.
    virtual void stickerCenterDidTapOverlay() {}
    virtual void stickerCenterDidClickGifTab() {}
};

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
    // What answers fetches: the stickers for codes of a fetch kind. Without one installed the
    // centre's own catalogue answers (unknown codes: an empty list).
    using Catalogue = std::function<Stickers(const QStringList& codes, int kind)>;
    void setCatalogue(Catalogue catalogue) { m_catalogue = std::move(catalogue); }

    // Fetches the stickers for codes (kind 4: by their codes), answering later on the main
    // queue; the answer is dropped when the context has gone by then.
    void fetchStickers(const QStringList& codes, int kind, FetchCompletion completion, QObject* context = nullptr);

    // The centre's own catalogue: our pictures with their codes, names and kind 4.
    [[nodiscard]] static const Stickers& ownCatalogue();
    [[nodiscard]] static Stickers ownStickersForCodes(const QStringList& codes);

    // One delegate, held weakly (a QObject delegate is dropped when it goes).
    void setDelegate(StickerCenterDelegate* delegate);
    [[nodiscard]] StickerCenterDelegate* delegate() const;
    // The popover of suggestions above anchor while the input's text names stickers.
    void showShortcutPopover(QWidget* anchor, TextView* input);
    // The sticker keyboard in place of the system keyboard of input, and back.
    void attachStickerKeyboard(TextView* input);
    void switchToSystemKeyboard();
    [[nodiscard]] StickerKeyboard* keyboard() const;
    [[nodiscard]] StickerPopover* popover() const;
    [[nodiscard]] QWidget* overlay() const;
    [[nodiscard]] TextView* attachedInput() const;

private:
    StickerCenter() = default;
    void updatePopover();
    StickerCenterDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    QPointer<TextView> m_input;
    QPointer<TextView> m_popoverInput;
    QPointer<QWidget> m_anchor;
    QPointer<StickerKeyboard> m_keyboard;
    QPointer<StickerPopover> m_popover;
    QPointer<QWidget> m_overlay;
    QString m_appId;
    QString m_secret;
    int m_language = LanguageChinese;
    int m_region = RegionChina;
    Catalogue m_catalogue;
};
