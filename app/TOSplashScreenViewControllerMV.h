#pragma once

#include "app/BaseViewController.h"

#include <QImage>
#include <QPointer>

class Button;
class QMediaPlayer;
class QVideoSink;
class QWidget;

// The first-launch movie: plays the bundled splash video full screen under a "跳过" button,
// pauses while the app is in the background and plays again on its return. When it ends or is
// skipped, records "kIsNoFirstRuns" and posts "FinishMV" (the app delegate then builds a new
// window with the launch screen).
class TOSplashScreenViewControllerMV final : public BaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kMovieName = "20170122112642554";
    static constexpr const char* kNoFirstRunsKey = "kIsNoFirstRuns";
    static constexpr const char* kFinishNotification = "FinishMV";

    explicit TOSplashScreenViewControllerMV(QObject* parent = nullptr);
    ~TOSplashScreenViewControllerMV() override;

    // The bundled movie file (empty when the build lacks it).
    [[nodiscard]] static QString moviePath();

    [[nodiscard]] QMediaPlayer* movie() const { return m_movie; }
    [[nodiscard]] QWidget* movieView() const { return m_movieView; }
    [[nodiscard]] Button* skipButton() const { return m_skipButton; }
    [[nodiscard]] int decodedFrames() const { return m_decodedFrames; }
    [[nodiscard]] bool isPlaying() const;

    void play();
    void pause();
    // The player reached the end: its view goes, and switchView runs on the main queue.
    void movieFinishedCallback();
    void switchView();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QMediaPlayer* m_movie = nullptr;
    QVideoSink* m_sink = nullptr;
    QPointer<QWidget> m_movieView;
    QPointer<Button> m_skipButton;
    int m_decodedFrames = 0;
    bool m_finished = false;
};
