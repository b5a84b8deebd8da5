#pragma once

#include "platform/ui/text/Label.h"

// A label that puts its text at the top, middle or bottom of its frame.
class BRVerticalLabel final : public Label {
public:
    enum VerticalAlignment { VerticalAlignmentTop = 0, VerticalAlignmentMiddle = 1, VerticalAlignmentBottom = 2 };

    explicit BRVerticalLabel(QWidget* parent = nullptr);

    [[nodiscard]] qint32 verticalAlignment() const { return m_verticalAlignment; }
    // 0 top, 2 bottom, any other value middle.
    void setVerticalAlignment(qint32 alignment);

    [[nodiscard]] QRectF textRectForBounds(const QRectF& bounds, int numberOfLines) const override;

protected:
    void drawTextInRect(QPainter& painter, const QRectF& rect) override;

private:
    qint32 m_verticalAlignment = VerticalAlignmentMiddle;
};
