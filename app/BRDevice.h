#pragma once

#include <QString>
#include <QVariantMap>

class ViewController;

// Facts about the phone and its connection that screens ask for.
class BRDevice final {
public:
    static BRDevice& currentDevice();

    // Radio access technology name to network type (3 2G, 4 3G, 5 4G).
    [[nodiscard]] QVariantMap networkTypes() const { return m_networkTypes; }
    void setNetworkTypes(const QVariantMap& types) { m_networkTypes = types; }

    // 0 not reachable, 1 Wi-Fi, 2 cellular of an unlisted kind, 3 2G, 4 3G, 5 4G.
    [[nodiscard]] int currentNetworkType() const;
    // "2G", "3G", "4G", and "WIFI" for every other number.
    [[nodiscard]] QString networkStatus(int networkType) const;
    [[nodiscard]] bool isUsingWifi() const;
    [[nodiscard]] bool isInBackground() const;
    [[nodiscard]] int cpuCount() const;
    [[nodiscard]] bool isLowDevice() const;
    [[nodiscard]] bool isIphone() const;
    [[nodiscard]] QString machineName() const;
    [[nodiscard]] double statusBarHeight() const;
    // The controller on screen: that of the normal-level window's first subview, or that
    // window's root controller.
    [[nodiscard]] ViewController* getCurrentVC() const;
    [[nodiscard]] double suggestImagePixels() const { return 1228800.0; }
    [[nodiscard]] double compressQuality() const { return 0.5; }

    // The device model text ("iPhone" on the phone; the OS's product name elsewhere).
    [[nodiscard]] QString model() const;
    // The phone's current radio access technology ("CTRadioAccessTechnologyLTE"); empty
    // where the device reports none. Settable for tests and the developer menu.
    [[nodiscard]] QString currentRadioAccessTechnology() const { return m_radioAccessTechnology; }
    void setCurrentRadioAccessTechnology(const QString& technology) { m_radioAccessTechnology = technology; }

private:
    BRDevice();

    QVariantMap m_networkTypes;
    QString m_radioAccessTechnology;
};
