#pragma once

#include <QString>

#include <functional>

// The phone's system sounds by id: 1007 the new-message tone, 4095 the vibration. Played
// through the default audio output; with no output device (or for the vibration, which a
// desktop cannot do) the request is logged and nothing else happens. Main thread.
class SystemSound final {
public:
    SystemSound() = delete;

    static constexpr unsigned kNewMessage = 1007;
    static constexpr unsigned kVibrate = 4095;

    static void AudioServicesPlaySystemSound(unsigned soundId);

    // Called with every id played, before it sounds (tests, diagnostics); empty to remove.
    static void setObserver(std::function<void(unsigned soundId)> observer);
};
