#include "discover/ZZOptionsView.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"

ZZOptionsView* ZZOptionsView::optionsView(const QRectF& frame, QWidget* parent)
{
    return new ZZOptionsView(frame, parent);
}

ZZOptionsView::ZZOptionsView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setObjectName(QStringLiteral("scanOptions"));
    setupUI();
}

void ZZOptionsView::setDelegete(ZZOptionsViewDelegate* delegate, QObject* owner)
{
    m_delegate = delegate;
    m_owner = owner;
}

Button* ZZOptionsView::buttonWithTag(int tag) const
{
    for (const QPointer<Button>& button : m_buttons)
        if (button && button->tag() == tag)
            return button;
    return nullptr;
}

void ZZOptionsView::setupUI()
{
    static const char* const kOptionImages[] = {"img", "flashg"};
    const int n = 2;
    const double W = Screen::bounds().width();
    const double m = (W - 50.0 * n) / (n + 1);
    for (int i = 0; i < n; ++i) {
        const int c = i % n;
        const int r = i / n;
        auto* round = new View(QRectF(c * 50 + m * (c + 1), r * 50 + (r + 1) * (m - 80), 50, 50), this);
        round->setBackgroundColor(QColor(255, 255, 255, int(0.3 * 255)));
        auto* button = new Button(round);
        Geometry::setFrame(button, QRectF(0, 0, 50, 50));
        button->setImage(Images::named(QString::fromLatin1(kOptionImages[i])));
        button->setTag(100 + i);
        button->setObjectName(i == 0 ? QStringLiteral("scanAlbumButton") : QStringLiteral("scanTorchButton"));
        button->addTarget(ControlEventFlag::TouchDown, [this, button](Control*) { buttonTouched(button); }, this);
        m_buttons << button;
        if (i > 0) {
            QRectF frame = Geometry::frame(round);
            frame.moveLeft((W - 50) / 2);
            Geometry::setFrame(round, frame);
        } else {
            round->hide();
        }
        // Circular: the round view clips to a 25-point radius.
        round->setMask(QRegion(QRect(0, 0, 50, 50), QRegion::Ellipse));
    }
}

void ZZOptionsView::buttonTouched(Button* button)
{
    ZZOptionsViewDelegate* target = delegete();
    if (!target || !button)
        return;
    switch (button->tag()) {
    case 100: target->imgButtonBeTouched(this); break;
    case 101: target->lightButtonBeTouched(button); break;
    case 102: target->createButtonBeTouched(this); break;
    case 103: target->fileButtonBeTouched(this); break;
    default: break;
    }
}
