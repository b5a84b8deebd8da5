#pragma once

#include "platform/ui/controls/Button.h"

// A badge counter: hidden at zero, as wide as its image for one character, wider for more,
// "99+" above 99. It takes no touches (they reach what lies below).
class XRBadgeButton final : public Button {
public:
    explicit XRBadgeButton(QWidget* parent = nullptr);
    explicit XRBadgeButton(const QRectF& frame, QWidget* parent = nullptr);

    [[nodiscard]] QString badgeValue() const { return m_badgeValue; }
    void setBadgeValue(const QString& value);

    // The named image made stretchable from its middle.
    [[nodiscard]] static QImage resizeImageWithName(const QString& name);

private:
    void setUp();

    QString m_badgeValue;
};
