#pragma once

#include "platform/ui/text/Label.h"

#include "platform/ui/kernel/Control.h"

#include <QPointer>


// A product tile of the top-up panel: the product's title above its price; blue fill and
// white texts while chosen, white fill and blue texts otherwise.
class BRRechargeButton final : public Control {
    Q_OBJECT
public:
    explicit BRRechargeButton(QWidget* parent = nullptr);

    [[nodiscard]] QString count() const;
    void setCount(const QString& count);
    [[nodiscard]] QString price() const;
    void setPrice(const QString& price);
    void setSelected(bool selected) override;
    // The tag and the frame joined by "-".
    [[nodiscard]] QString description() const;

    [[nodiscard]] Label* countLabel() const { return m_countLabel; }
    [[nodiscard]] Label* priceLabel() const { return m_priceLabel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void restyle();

    QPointer<Label> m_countLabel;
    QPointer<Label> m_priceLabel;
};
