#include "platform/sdk/StickerCenter.h"

#include "platform/foundation/Dispatch.h"

#include <QDebug>
#include <QRegularExpression>

StickerCenter& StickerCenter::sharedCenter()
{
    static StickerCenter center;
    return center;
}

void StickerCenter::setAppId(const QString& appId, const QString& secret)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    if (!pattern.match(appId).hasMatch() || !pattern.match(secret).hasMatch()) {
        qWarning("stickers: the application id or secret is not 32 lower-case hexadecimal characters");
        m_appId.clear();
        m_secret.clear();
        return;
    }
    m_appId = appId;
    m_secret = secret;
}

void StickerCenter::reset()
{
    m_appId.clear();
    m_secret.clear();
    m_language = LanguageChinese;
    m_region = RegionChina;
}

void StickerCenter::fetchStickers(const QStringList& codes, int kind, FetchCompletion completion, QObject* context)
{
    if (!completion)
        return;
    const Stickers stickers = m_catalogue ? m_catalogue(codes, kind) : Stickers();
    const bool guarded = context != nullptr;
    QPointer<QObject> guard(context);
    Dispatch::asyncMain([stickers, completion = std::move(completion), guard, guarded] {
        if (guarded && !guard)
            return;
        completion(stickers);
    });
}
