#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/View.h"

#include <QImage>
#include <QPointer>

#include <functional>


// The confirm popup of a forward: a dimmed layer over the whole window with a white card
// showing the picture or sticker, "确定" (runs the send block, then closes) and "取消"
// (closes; nothing is sent).
class RevertEmjoView final : public View {
    Q_OBJECT
public:
    explicit RevertEmjoView(const QRectF& frame, QWidget* parent = nullptr);

    [[nodiscard]] QImage ejmoImage() const { return m_ejmoImage; }
    void setEjmoImage(const QImage& image);
    [[nodiscard]] ImageView* ejmoImageView() const { return m_ejmoImageView; }
    [[nodiscard]] Button* sureButton() const { return m_sureButton; }
    [[nodiscard]] Button* cancelButton() const { return m_cancelButton; }
    // The send step run on "确定"; without one "确定" does nothing.
    std::function<void()> sendEjomblock;

    void sureClick();
    void cancelClick();

private:
    void addSubViews();

    QImage m_ejmoImage;
    QPointer<ImageView> m_ejmoImageView;
    QPointer<Button> m_sureButton;
    QPointer<Button> m_cancelButton;
};
