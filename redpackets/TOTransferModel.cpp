#include "redpackets/TOTransferModel.h"

#include "app/JSON.h"
#include "platform/foundation/Values.h"

#include <QDateTime>

namespace {

QString transferDisplayTime(const TOTransferModel& model, const QVariant& milliseconds)
{
    const double ms = Values::isMissing(milliseconds) ? 0.0 : Values::doubleValue(milliseconds);
    return model.dateChangeWihtStr(QString::asprintf("%f", ms / 1000.0));
}

}  // namespace

TOTransferModel::TOTransferModel(const QVariantMap& dic)
{
    const auto value = [&dic](const char* key) {
        const QVariant v = dic.value(QLatin1String(key));
        return Values::isMissing(v) ? QVariant() : v;
    };
    amount = value("amount");
    destId = value("destId");
    transferId = value("id");
    msg = value("msg");
    status = value("status");
    userId = value("userId");
    sendTime = transferDisplayTime(*this, dic.value(QStringLiteral("sendTime")));
    confirmTime = transferDisplayTime(*this, dic.value(QStringLiteral("confirmTime")));
}

QString TOTransferModel::dateChangeWihtStr(const QString& seconds) const
{
    // Whole seconds: the fraction is cut, never carried into the next second.
    const qint64 whole = seconds.section(QLatin1Char('.'), 0, 0).toLongLong();
    return QDateTime::fromSecsSinceEpoch(whole).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

qint64 TOTransferModel::statusValue() const
{
    return Values::integer(status);
}

QString TOTransferModel::sentContentWithData(const QVariantMap& data)
{
    // Each value as "%@" writes it: a missing one is the text "(null)".
    const auto text = [&data](const char* key) {
        const QVariant v = data.value(QLatin1String(key));
        return Values::isMissing(v) ? QStringLiteral("(null)") : Values::string(v);
    };
    const QVariant id = data.value(QStringLiteral("id"));
    const QString transId = Values::isMissing(id) ? QString() : Values::string(id);
    if (transId.isEmpty())
        return {};
    return JSON::stringWithObject(QVariantMap{{QStringLiteral("transId"), transId},
                                              {QStringLiteral("msg"), text("msg")},
                                              {QStringLiteral("amount"), text("amount")}});
}

QString TOTransferModel::acceptedContent() const
{
    return JSON::stringWithObject(QVariantMap{{QStringLiteral("transId"), transferId},
                                              {QStringLiteral("msg"), msg},
                                              {QStringLiteral("amount"), amount}});
}
