/*
 * Checks and holds the keys of two map services, each in a process-wide object created on first
 * use. A key is tested only for its form.
 */
#include "platform/sdk/MapServices.h"

#include <QDebug>
#include <QRegularExpression>

BaiduMapManager& BaiduMapManager::sharedInstance()
{
    static BaiduMapManager manager;
    return manager;
}

bool BaiduMapManager::start(const QString& key)
{
    // \z matches only at the very end, whereas $ would also accept a trailing newline.
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Za-z]{32}\\z"));
    if (!pattern.match(key).hasMatch()) {
        qWarning("Baidu maps: the service key is not 32 letters and digits; the map manager is not started");
        m_started = false;
        return false;
    }
    m_key = key;
    m_started = true;
    return true;
}

void BaiduMapManager::reset()
{
    m_key.clear();
    m_started = false;
}

AMapServices& AMapServices::sharedServices()
{
    static AMapServices services;
    return services;
}

void AMapServices::setApiKey(const QString& key)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}\\z"));
    if (!pattern.match(key).hasMatch()) {
        qWarning("AMap: the service key is not 32 lower-case hexadecimal characters; not kept");
        // A malformed key also discards the one held before.
        m_key.clear();
        return;
    }
    m_key = key;
}
