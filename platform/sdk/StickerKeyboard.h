#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class Button;

// The sticker keyboard: a grid of the catalogue's stickers over a tab strip with a GIF tab
// and the send key. Shown in the system keyboard's place.
class StickerKeyboard final : public QWidget {
    Q_OBJECT
public:
    explicit StickerKeyboard(QWidget* parent = nullptr);

    std::function<void(const QString& code, const QString& name)> onPick;
    std::function<void()> onSend;
    std::function<void()> onGif;

    // The key of the sticker with code (for tests), and the send key.
    [[nodiscard]] Button* stickerButton(const QString& code) const;
    [[nodiscard]] Button* sendButton() const { return m_send; }

private:
    QList<QPointer<Button>> m_stickers;
    Button* m_send = nullptr;
};

// The shortcut popover: a row of the stickers whose names the typed text holds.
class StickerPopover final : public QWidget {
    Q_OBJECT
public:
    explicit StickerPopover(QWidget* parent = nullptr);
    // Shows the matches (hides itself when there are none).
    void showMatches(const QStringList& codes);
    [[nodiscard]] QStringList shownCodes() const { return m_codes; }
    [[nodiscard]] Button* stickerButton(const QString& code) const;
    std::function<void(const QString& code, const QString& name)> onPick;

private:
    QStringList m_codes;
    QList<QPointer<Button>> m_buttons;
};
