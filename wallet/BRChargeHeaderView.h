#pragma once

#include "platform/ui/text/Label.h"

#include "platform/ui/kernel/View.h"

#include <QPointer>


// The 44-point section header of the coin record lists: one text and a line along the bottom.
class BRChargeHeaderView final : public View {
public:
    explicit BRChargeHeaderView(QWidget* parent = nullptr);
    [[nodiscard]] QString tip() const;
    void setTip(const QString& tip);
    [[nodiscard]] Label* tipLabel() const { return m_label; }

protected:
    void layoutSubviews() override;

private:
    QPointer<Label> m_label;
    QPointer<View> m_line;
};
