#pragma once

#include "platform/ui/text/Label.h"

#include "platform/ui/controls/Button.h"

#include <QPointer>

class Label;

// The picker's send button: a green title with a round count badge at its left edge.
class TOSendButton final : public Button {
    Q_OBJECT
public:
    explicit TOSendButton(QWidget* parent = nullptr);

    [[nodiscard]] qint64 photosCount() const { return m_photosCount; }
    // Enabled exactly when the count is not 0; the badge shows the count and hides at 0.
    void setPhotosCount(qint64 count);

    [[nodiscard]] QWidget* countBgView() const { return m_countBgView; }
    [[nodiscard]] Label* countLabel() const { return m_countLabel; }

    // Heights scale from a 2208-point design height.
    [[nodiscard]] static double designScaled(double value);
    [[nodiscard]] static double barHeight() { return designScaled(147); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeBadge();

    qint64 m_photosCount = 0;
    QPointer<QWidget> m_countBgView;
    QPointer<Label> m_countLabel;
};
