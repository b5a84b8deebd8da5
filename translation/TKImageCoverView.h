#pragma once

#include "translation/TKTranslationModel.h"

#include <QList>
#include <QPointF>
#include <QVariantList>
#include <QWidget>

class QPainter;

// The layer that carries the translated texts of a photo: black with each piece's translation
// in white over the piece, turned to the piece's slant, the whole of it at half opacity.
class TKImageCoverView final : public QWidget {
    Q_OBJECT
public:
    explicit TKImageCoverView(QWidget* parent = nullptr);

    // The OCR reply's "textAnnotations" (element 0 the whole text; each further one a piece
    // with "description" and "boundingPoly"/"vertices" in photo pixels).
    void setPointArray(const QVariantList& pointArray);
    [[nodiscard]] QVariantList pointArray() const { return m_pointArray; }
    // The translations; entry i − 1 belongs to piece i.
    void setTextArray(const QList<TKTranslationModel>& textArray);
    [[nodiscard]] QList<TKTranslationModel> textArray() const { return m_textArray; }
    // Photo pixels per layer point (the photo's scale); vertices are divided by it.
    void setImageScale(double scale);
    [[nodiscard]] double imageScale() const { return m_imageScale; }

    // Draws the whole layer of size points into painter: black with the texts in white, at half
    // opacity.
    void drawCover(QPainter& painter, const QSizeF& size) const;
    // Draws the layer's texts (not its background) into painter, in layer points.
    void drawTexts(QPainter& painter) const;
    // The slant from start to end in radians: negative when start lies lower than end.
    [[nodiscard]] static double angleForStartPointEndPoint(const QPointF& start, const QPointF& end);
    // The four corner points of piece i, in layer points (a missing or unusable coordinate is 0).
    [[nodiscard]] QList<QPointF> cornersOfPiece(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantList m_pointArray;
    QList<TKTranslationModel> m_textArray;
    double m_imageScale = 1;
};
