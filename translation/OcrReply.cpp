#include "translation/OcrReply.h"

#include <QVariantMap>

#include <cmath>

namespace OcrReply {

namespace {

QVariantMap firstResponse(const QVariant& reply)
{
    return reply.toMap().value(QStringLiteral("responses")).toList().value(0).toMap();
}

double coordinate(const QVariant& value, double imageScale)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    const double scaled = ok && std::isfinite(number) ? number / imageScale : 0;
    return std::isfinite(scaled) ? scaled : 0;
}

}  // namespace

QVariantList textAnnotations(const QVariant& reply)
{
    return firstResponse(reply).value(QStringLiteral("textAnnotations")).toList();
}

QString fullText(const QVariant& reply)
{
    return firstResponse(reply).value(QStringLiteral("fullTextAnnotation")).toMap().value(QStringLiteral("text")).toString();
}

QString pieceText(const QVariantList& annotations, qsizetype index)
{
    return annotations.value(index).toMap().value(QStringLiteral("description")).toString();
}

QList<QPointF> pieceCorners(const QVariantList& annotations, qsizetype index, double imageScale)
{
    if (!(imageScale > 0) || !std::isfinite(imageScale))
        imageScale = 1;
    const QVariantList vertices =
        annotations.value(index).toMap().value(QStringLiteral("boundingPoly")).toMap().value(QStringLiteral("vertices")).toList();
    QList<QPointF> corners;
    for (int i = 0; i < 4; ++i) {
        const QVariantMap vertex = vertices.value(i).toMap();
        corners.append(QPointF(coordinate(vertex.value(QStringLiteral("x")), imageScale),
                               coordinate(vertex.value(QStringLiteral("y")), imageScale)));
    }
    return corners;
}

}  // namespace OcrReply
