#pragma once

#include "platform/ui/kernel/View.h"

#include <QPointer>
#include <QStringList>

class AudioRecorder;
class ImageView;
class Label;
class ClockTimer;

class TORecordViewDelegate {
public:
    virtual ~TORecordViewDelegate() = default;
    virtual void recordViewReachMaxRecordTime() = 0;
};

// The square overlay shown while a voice message is recorded: the level picture, the
// elapsed seconds and a hint that turns into a warning when the finger slides off.
class TORecordView final : public View {
    Q_OBJECT
public:
    static constexpr double kMaxRecordSeconds = 90;

    explicit TORecordView(const QRectF& frame, QWidget* parent = nullptr);
    ~TORecordView() override;

    void recordButtonTouchDown();
    void recordButtonTouchUpInside();
    void recordButtonTouchUpOutside();
    void recordButtonDragOutside();
    void recordButtonDragInside();
    // The level timer's tick.
    void autoChangeImage();
    void resetTimer();

    // The picture index for a level from 0 to 1: count steps over the quiet tenth of the range,
    // the last picture for anything louder.
    [[nodiscard]] static int imageIndexForLevel(double level, int count);

    void setAvRecorder(AudioRecorder* recorder) { m_avRecorder = recorder; }
    [[nodiscard]] AudioRecorder* avRecorder() const { return m_avRecorder; }
    void setDelegate(TORecordViewDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] const QStringList& voiceAnimationImagesArray();
    [[nodiscard]] QString currentImageName() const { return m_imageName; }
    [[nodiscard]] bool isTimerRunning() const;

    ImageView* imageView = nullptr;
    Label* textLabel = nullptr;
    Label* timeLabel = nullptr;

private:
    void showImageNamed(const QString& name);

    ClockTimer* m_timer = nullptr;
    QStringList m_images;
    QString m_imageName;
    QPointer<AudioRecorder> m_avRecorder;
    TORecordViewDelegate* m_delegate = nullptr;
};
