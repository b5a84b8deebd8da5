#include "translation/IATConfig.h"

IATConfig::IATConfig()
{
    defaultSetting();
}

IATConfig& IATConfig::sharedInstance()
{
    static IATConfig config;
    return config;
}

void IATConfig::defaultSetting()
{
    speechTimeout = QStringLiteral("30000");
    vadEos = QStringLiteral("3000");
    vadBos = QStringLiteral("3000");
    dot = isDot();
    sampleRate = highSampleRate();
    language = chinese();
    accent = mandarin();
    haveView = false;
    accentIdentifer.clear();
    accentNickName = {QStringLiteral("粤语"), QStringLiteral("普通话"), QStringLiteral("河南话"), QStringLiteral("英文")};
}
