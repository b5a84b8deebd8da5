#pragma once

#include <QObject>
#include <QString>

// The phone's audio session: the category and where sound comes out. A desktop has one
// output, so the route is a recorded choice: "Speaker" when overridden to the loudspeaker,
// otherwise "Receiver" (the earpiece), or the route a test set with setCurrentRoute.
// Main thread.
class AudioSession final : public QObject {
    Q_OBJECT
public:
    enum class PortOverride { None, Speaker };
    static inline const QString kCategoryPlayback = QStringLiteral("AVAudioSessionCategoryPlayback");
    static inline const QString kCategoryPlayAndRecord = QStringLiteral("AVAudioSessionCategoryPlayAndRecord");

    static AudioSession& sharedInstance();

    bool setCategory(const QString& category);
    [[nodiscard]] QString category() const { return m_category; }
    bool overrideOutputAudioPort(PortOverride port);
    [[nodiscard]] PortOverride outputOverride() const { return m_override; }
    // "Speaker", "Receiver", or the route a test set ("Headphones").
    [[nodiscard]] QString currentRoute() const;
    void setCurrentRoute(const QString& route);
    [[nodiscard]] int overrideCount() const { return m_overrides; }

Q_SIGNALS:
    void routeChanged(const QString& route);

private:
    AudioSession() = default;
    QString m_category;
    PortOverride m_override = PortOverride::None;
    QString m_testRoute;
    int m_overrides = 0;
};
