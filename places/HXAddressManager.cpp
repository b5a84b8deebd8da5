#include "places/HXAddressManager.h"

#include "app/AppLocalizedString.h"
#include "places/RegionTable.h"
#include "platform/foundation/Resources.h"

#include <QFile>
#include <QLocale>
#include <QVariantMap>

HXAddressManager& HXAddressManager::shareInstance()
{
    static HXAddressManager manager;
    return manager;
}

void HXAddressManager::reset()
{
    m_provinceDicAry.clear();
    m_built = false;
}

const QVariantList& HXAddressManager::provinceDicAry()
{
    if (m_built)
        return m_provinceDicAry;
    m_built = true;
    const QString language = QLocale().uiLanguages().value(0);
    if (language.startsWith(QLatin1String("zh-Hans"))) {
        QFile file(Resources::path(QStringLiteral("places/address.plist")));
        if (file.open(QIODevice::ReadOnly)) {
            QString error;
            m_provinceDicAry = RegionTable::fromPropertyList(file.readAll(), &error);
            if (!error.isEmpty())
                qWarning("address.plist is unreadable: %s", qPrintable(error));
        }
        return m_provinceDicAry;
    }
    for (const char* country : {"中国", "美国", "韩国", "日本"})
        m_provinceDicAry.append(QVariantMap{{QStringLiteral("state"), AppLocalizedString(QString::fromUtf8(country))},
                                            {QStringLiteral("cities"), QVariantList()}});
    return m_provinceDicAry;
}
