#pragma once

#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Control.h"

#include <QPointer>


// The rounded new-notices control of the feed header: an avatar and a short text.
class BRMessageButton final : public Control {
public:
    explicit BRMessageButton(QWidget* parent = nullptr);

    // Loads the avatar at the address (web addresses only); the value is not kept.
    void setImageUrl(const QString& imageUrl);
    // Sets the label's text; the value is not kept.
    void setText(const QString& text);

    [[nodiscard]] ImageView* imageView() const { return m_imageView; }
    [[nodiscard]] Label* textLabel() const { return m_textLabel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<ImageView> m_imageView;
    QPointer<Label> m_textLabel;
};
