#include "wallet/TOBalanceUserDetailModel.h"

#include "app/AppLocalizedString.h"
#include "platform/foundation/Values.h"

#include <QDateTime>

#include <cmath>

TOBalanceUserDetailModel TOBalanceUserDetailModel::initWithDic(const QVariantMap& dic)
{
    TOBalanceUserDetailModel model;
    model.amount = Values::string(dic.value(QStringLiteral("amount")));
    model.moneyType = Values::string(dic.value(QStringLiteral("moneyType")));
    model.moneyDirect = Values::string(dic.value(QStringLiteral("moneyDirect")));
    model.content = Values::string(dic.value(QStringLiteral("content")));
    // Milliseconds cut down to whole seconds, never carried up; unreadable reads as 0.
    const double ms = Values::string(dic.value(QStringLiteral("occurTime"))).toDouble();
    const qint64 seconds = std::isfinite(ms) ? qint64(std::floor(ms / 1000)) : 0;
    model.occurTime = dateChangeWihtStr(QString::number(seconds));
    return model;
}

QString TOBalanceUserDetailModel::dateChangeWihtStr(const QString& seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds.toLongLong()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString TOBalanceUserDetailModel::title() const
{
    const auto tr = [](const char* text) { return AppLocalizedString(QString::fromUtf8(text)); };
    switch (moneyType.toInt()) {
    case 1:
        return tr("充值");
    case 2:
        return tr("提现");
    case 3:
        return tr("发红包");
    // Each word looked up on its own, the other party's name put in as it comes; a blank goes
    // between words of a language that spaces them.
    case 4:
        return LocalizedText::joinWords({tr("来自"), content, tr("红包")});
    case 5:
        return LocalizedText::joinWords({tr("转账给"), content});
    case 6:
        return LocalizedText::joinWords({content, tr("转账给"), tr("你")});
    case 7:
        return tr("红包退回");
    case 8:
        return tr("转账退回");
    default:
        return {};
    }
}
