#pragma once

#include "platform/ui/text/TextField.h"

#include <QRectF>

// The entry field of the sign-in, registration, reset and binding forms: a thin line
// 45 points below its top, and text, placeholder and caret inset 20 points from the left.
class RCUnderlineTextField : public TextField {
    Q_OBJECT
public:
    explicit RCUnderlineTextField(QWidget* parent = nullptr);
    explicit RCUnderlineTextField(const QRectF& frame, QWidget* parent = nullptr);

    // Each is bounds moved 20 points right and 15 points narrower.
    [[nodiscard]] QRectF textRectForBounds(const QRectF& bounds) const;
    [[nodiscard]] QRectF placeholderRectForBounds(const QRectF& bounds) const;
    [[nodiscard]] QRectF editingRectForBounds(const QRectF& bounds) const;

    // The underline, in the field's coordinates.
    static constexpr double kUnderlineY = 45;
    [[nodiscard]] QLineF underline() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setUp();
};
