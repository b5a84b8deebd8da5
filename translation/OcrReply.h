#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <QVariantList>

// The OCR proxy's reply, read without any screen: the first element of "responses" holds
// "textAnnotations" (element 0 the whole text, each further one a piece with "description"
// and "boundingPoly"/"vertices" in photo pixels) and "fullTextAnnotation"/"text". Any
// missing or mistyped member reads as empty.
namespace OcrReply {

// The first response's "textAnnotations"; empty when there are none.
[[nodiscard]] QVariantList textAnnotations(const QVariant& reply);
// The first response's whole text ("fullTextAnnotation"/"text"); empty when there is none.
[[nodiscard]] QString fullText(const QVariant& reply);
// The text ("description") of annotation index; empty when there is none.
[[nodiscard]] QString pieceText(const QVariantList& annotations, qsizetype index);
// The first four vertices of annotation index divided by imageScale (taken as 1 unless
// positive and finite). A coordinate that is missing, no number or not finite is 0, and so
// is one that would not be finite once divided: every corner is finite.
[[nodiscard]] QList<QPointF> pieceCorners(const QVariantList& annotations, qsizetype index, double imageScale);

}  // namespace OcrReply
