#include "translation/ISRDataHelper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <functional>

namespace {

void isrWalk(const QString& params, const std::function<void(const QJsonObject& cw)>& visit)
{
    const QJsonObject root = QJsonDocument::fromJson(params.toUtf8()).object();
    for (const QJsonValue& ws : root.value(QStringLiteral("ws")).toArray()) {
        for (const QJsonValue& cw : ws.toObject().value(QStringLiteral("cw")).toArray())
            visit(cw.toObject());
    }
}

QString isrText(const QJsonValue& value)
{
    return value.isDouble() ? QString::number(value.toDouble()) : value.toString();
}

}  // namespace

namespace ISRDataHelper {

QString stringFromJson(const QString& params)
{
    if (params.isNull())
        return {};
    QString text = QLatin1String("");
    isrWalk(params, [&](const QJsonObject& cw) { text += isrText(cw.value(QStringLiteral("w"))); });
    return text;
}

QString stringFromABNFJson(const QString& params)
{
    if (params.isNull())
        return {};
    QString text = QLatin1String("");
    isrWalk(params, [&](const QJsonObject& cw) {
        text += isrText(cw.value(QStringLiteral("w"))) + QStringLiteral(" 置信度:")
                + isrText(cw.value(QStringLiteral("sc"))) + QLatin1Char('\n');
    });
    return text;
}

QString stringFromAsr(const QString& params)
{
    QString text = QLatin1String("");
    const auto between = [](const QString& line, const QString& start, const QString& end) {
        const qsizetype from = line.indexOf(start);
        if (from < 0)
            return QString();
        const qsizetype begin = from + start.size();
        const qsizetype to = line.indexOf(end, begin);
        return to < 0 ? QString() : line.mid(begin, to - begin);
    };
    for (const QString& line : params.split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String("confidence=")) || !line.contains(QLatin1String(" grammar="))
            || !line.contains(QLatin1String("input=")))
            continue;
        if (line.contains(QLatin1String("id="))) {
            if (between(line, QStringLiteral("id="), QStringLiteral("name=")).trimmed() == QLatin1String("nomatch"))
                return QLatin1String("");
        }
        const QString input = line.mid(line.indexOf(QLatin1String("input=")) + 6);
        const QString confidence = between(line, QStringLiteral("confidence="), QStringLiteral(" grammar="));
        text += QStringLiteral("%1 置信度%2\n").arg(input, confidence);
    }
    return text;
}

}  // namespace ISRDataHelper
