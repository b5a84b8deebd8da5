#pragma once

#include "platform/ui/kernel/View.h"

// The six cells of the pay-password sheet: five dividing lines and one dot per typed digit.
class FieldView final : public View {
public:
    explicit FieldView(QWidget* parent = nullptr);

    [[nodiscard]] qint64 num() const { return m_num; }
    // Stores the count of dots (kept within 0 to 6) and redraws.
    void drawRectNumber(qint64 number);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 m_num = 0;
};
