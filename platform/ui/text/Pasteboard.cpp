/*
 * Reads and writes the system clipboard, keeping the list of strings last set beside it, because
 * the clipboard's text holds only the first. Getters ask the clipboard again on every call, so
 * they follow what other programs copy. Setters raise the change count even when there is no
 * clipboard.
 */
#include "platform/ui/text/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

QClipboard* clipboard()
{
    return QGuiApplication::clipboard();
}

}  // namespace

Pasteboard& Pasteboard::general()
{
    static Pasteboard board;
    return board;
}

QString Pasteboard::string() const
{
    return clipboard() ? clipboard()->text() : QString();
}

void Pasteboard::setString(const QString& text)
{
    m_strings = {text};
    if (clipboard())
        clipboard()->setText(text);
    ++m_changeCount;
}

QStringList Pasteboard::strings() const
{
    const QString current = string();
    // After {"a", "b"} is set, both come back while the clipboard says "a"; once another program
    // copies "c", the result is {"c"}.
    if (!m_strings.isEmpty() && m_strings.first() == current)
        return m_strings;
    return current.isEmpty() ? QStringList() : QStringList{current};
}

void Pasteboard::setStrings(const QStringList& texts)
{
    m_strings = texts;
    if (clipboard())
        clipboard()->setText(texts.value(0));
    ++m_changeCount;
}

QImage Pasteboard::image() const
{
    return clipboard() ? clipboard()->image() : QImage();
}

void Pasteboard::setImage(const QImage& image)
{
    // An image replaces the text, so the remembered strings must go too.
    m_strings.clear();
    if (clipboard())
        clipboard()->setImage(image);
    ++m_changeCount;
}

QUrl Pasteboard::url() const
{
    const QMimeData* data = clipboard() ? clipboard()->mimeData() : nullptr;
    if (data && data->hasUrls() && !data->urls().isEmpty())
        return data->urls().first();
    return QUrl(string(), QUrl::StrictMode);
}

void Pasteboard::setUrl(const QUrl& url)
{
    // The clipboard takes ownership of this object; without one it is deleted below.
    auto* data = new QMimeData;
    data->setUrls({url});
    data->setText(url.toString());
    m_strings = {url.toString()};
    if (clipboard())
        clipboard()->setMimeData(data);
    else
        delete data;
    ++m_changeCount;
}

bool Pasteboard::hasStrings() const
{
    return !string().isEmpty();
}

bool Pasteboard::hasImages() const
{
    const QMimeData* data = clipboard() ? clipboard()->mimeData() : nullptr;
    return data && data->hasImage();
}
