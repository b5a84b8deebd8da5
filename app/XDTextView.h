#pragma once

#include "platform/ui/text/TextView.h"
#include "platform/ui/kernel/View.h"

#include <QColor>
#include <QFont>
#include <QPointer>

// A multi-line text box that shows a grey placeholder while it is empty: the placeholder
// is a second, non-editable text view lying under the editable one. The return key closes
// the keyboard instead of breaking the line.
class XDTextView final : public View, public TextViewDelegate {
public:
    explicit XDTextView(const QRectF& frame = {}, QWidget* parent = nullptr);

    [[nodiscard]] QString XD_placehodel() const { return m_placeholder; }
    void setXD_placehodel(const QString& placeholder);
    [[nodiscard]] QString XD_text() const { return m_text; }
    void setXD_text(const QString& text);
    [[nodiscard]] QFont XD_font() const { return m_font; }
    void setXD_font(const QFont& font);
    [[nodiscard]] QColor XD_placehodelColor() const { return m_placeholderColor; }
    void setXD_placehodelColor(const QColor& color);
    [[nodiscard]] QColor XD_textColor() const { return m_textColor; }
    void setXD_textColor(const QColor& color);

    [[nodiscard]] TextView* label() const { return m_label; }
    [[nodiscard]] TextView* textView() const { return m_textView; }

    // The size the text needs in the font at line spacing 4, at most maxW wide.
    [[nodiscard]] static QSizeF sizeWithText(const QString& text, const QFont& font, double maxW);
    [[nodiscard]] static QSizeF sizeWithText(const QString& text, const QFont& font);

    void layoutSubviews() override;

    bool textViewShouldChangeText(TextView& view, int location, int length, const QString& replacement) override;
    void textViewDidChange(TextView& view) override;

private:
    QString m_placeholder;
    QString m_text;
    QFont m_font;
    QColor m_placeholderColor;
    QColor m_textColor;
    QPointer<TextView> m_label;
    QPointer<TextView> m_textView;
};
