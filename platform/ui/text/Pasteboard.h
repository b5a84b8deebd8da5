#pragma once

#include <QImage>
#include <QStringList>
#include <QUrl>

// The general pasteboard, over the desktop clipboard.
class Pasteboard final {
public:
    static Pasteboard& general();

    [[nodiscard]] QString string() const;
    void setString(const QString& text);
    [[nodiscard]] QStringList strings() const;
    void setStrings(const QStringList& texts);
    [[nodiscard]] QImage image() const;
    void setImage(const QImage& image);
    [[nodiscard]] QUrl url() const;
    void setUrl(const QUrl& url);
    [[nodiscard]] bool hasStrings() const;
    [[nodiscard]] bool hasImages() const;
    // Grows with every change made through the pasteboard.
    [[nodiscard]] int changeCount() const { return m_changeCount; }

private:
    Pasteboard() = default;
    QStringList m_strings;
    int m_changeCount = 0;
};
