#include "chat/TORecordView.h"

#include "app/AppLocalizedString.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <cmath>

TORecordView::TORecordView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setObjectName(QStringLiteral("recordView"));
    const double w = frame.width();
    const double h = frame.height();
    auto* backdrop = new View(QRectF(0, 0, w, h), this);
    backdrop->setBackgroundColor(QColor(0, 0, 0, 128));
    Geometry::setCornerRadius(backdrop, 5);

    imageView = new ImageView(this);
    Geometry::setFrame(imageView, QRectF(35, 29, w - 70, w - 70));
    imageView->setContentMode(ContentMode::ScaleAspectFit);

    auto makeLabel = [this](const QRectF& rect) {
        auto* label = new Label(this);
        Geometry::setFrame(label, rect);
        Geometry::setBackgroundColor(label, Qt::transparent);
        label->setFont(Fonts::systemFont(14));
        label->setTextColor(Qt::white);
        label->setTextAlignment(TextAlignment::Center);
        label->setCornerRadius(2);
        return label;
    };
    textLabel = makeLabel(QRectF(5, h - 31, w - 10, 26));
    textLabel->setText(AppLocalizedString(QStringLiteral("手指上滑，取消发送")));
    timeLabel = makeLabel(QRectF(5, 5, w - 10, 26));
    (void)voiceAnimationImagesArray();
    showImageNamed(QStringLiteral("voice_01"));
}

TORecordView::~TORecordView() = default;

const QStringList& TORecordView::voiceAnimationImagesArray()
{
    if (m_images.isEmpty())
        for (int i = 1; i <= 10; ++i)
            m_images << QStringLiteral("voice_%1").arg(i, 2, 10, QLatin1Char('0'));
    return m_images;
}

void TORecordView::showImageNamed(const QString& name)
{
    m_imageName = name;
    imageView->setImage(Images::named(name));
}

bool TORecordView::isTimerRunning() const
{
    return m_timer && m_timer->isActive();
}

void TORecordView::recordButtonTouchDown()
{
    recordButtonDragInside();
    resetTimer();
    m_timer = new ClockTimer(this);
    m_timer->setInterval(100);
    connect(m_timer, &ClockTimer::timeout, this, &TORecordView::autoChangeImage);
    m_timer->start();
}

void TORecordView::recordButtonTouchUpInside()
{
    resetTimer();
}

void TORecordView::recordButtonTouchUpOutside()
{
    resetTimer();
}

void TORecordView::recordButtonDragOutside()
{
    showImageNamed(QStringLiteral("voice_end"));
    textLabel->setText(AppLocalizedString(QStringLiteral("松开手指，取消发送")));
    Geometry::setBackgroundColor(textLabel, QColor(153, 58, 58));
    textLabel->setFont(Fonts::boldSystemFont(14));
}

void TORecordView::recordButtonDragInside()
{
    showImageNamed(QStringLiteral("voice_01"));
    textLabel->setText(AppLocalizedString(QStringLiteral("手指上滑，取消发送")));
    Geometry::setBackgroundColor(textLabel, Qt::transparent);
    textLabel->setFont(Fonts::systemFont(14));
}

int TORecordView::imageIndexForLevel(double level, int count)
{
    if (count <= 0)
        return 0;
    const int index = int(std::floor(std::clamp(level, 0.0, 1.0) * 10 * count));
    return std::min(index, count - 1);
}

void TORecordView::autoChangeImage()
{
    if (!m_avRecorder)
        return;
    m_avRecorder->updateMeters();
    const double level = std::pow(10.0, 0.05 * m_avRecorder->averagePowerForChannel(0));
    const QStringList& images = voiceAnimationImagesArray();
    showImageNamed(images.at(imageIndexForLevel(level, int(images.size()))));
    const double seconds = m_avRecorder->currentTime();
    timeLabel->setText(QStringLiteral("%1''").arg(qint64(seconds)));
    if (seconds > kMaxRecordSeconds) {
        if (m_delegate)
            m_delegate->recordViewReachMaxRecordTime();
        resetTimer();
    }
}

void TORecordView::resetTimer()
{
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
}
