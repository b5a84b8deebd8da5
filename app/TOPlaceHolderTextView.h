#pragma once

#include "platform/ui/text/TextView.h"
#include "platform/ui/kernel/View.h"

#include <QPointer>

class Label;

// A multi-line text input with a grey placeholder label under it, emptied while the
// input holds text.
class TOPlaceHolderTextView final : public View, public TextViewDelegate {
public:
    explicit TOPlaceHolderTextView(const QRectF& frame = {}, QWidget* parent = nullptr);

    [[nodiscard]] QString placeHolder() const { return m_placeHolder; }
    // Shows the text in the label at once, even over text already typed.
    void setPlaceHolder(const QString& placeHolder);
    [[nodiscard]] QString textViewText() const;

    [[nodiscard]] TextView* textView() const { return m_textView; }
    [[nodiscard]] Label* placeHolderLabel() const { return m_placeHolderLabel; }

    void textViewDidChange(TextView& view) override;

private:
    QString m_placeHolder;
    QPointer<TextView> m_textView;
    QPointer<Label> m_placeHolderLabel;
};
