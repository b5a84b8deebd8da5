#pragma once

#include <QString>

// Key set-up of the two map SDKs. Their maps, location and search services need the
// vendors' servers, which are not reachable from this machine: the key is checked and
// kept, and what needs the server reports that it is unavailable.
class BaiduMapManager final {
public:
    static BaiduMapManager& sharedInstance();
    // Starts the map manager with the service key (32 letters and digits); false when the
    // key is malformed (logged).
    bool start(const QString& key);
    [[nodiscard]] bool isStarted() const { return m_started; }
    [[nodiscard]] QString key() const { return m_key; }
    void reset();

private:
    BaiduMapManager() = default;
    QString m_key;
    bool m_started = false;
};

class AMapServices final {
public:
    static AMapServices& sharedServices();
    // The service key (32 lower-case hexadecimal characters); a malformed key is logged
    // and not kept.
    void setApiKey(const QString& key);
    [[nodiscard]] QString apiKey() const { return m_key; }
    void reset() { m_key.clear(); }
    // Whether the map tiles, search and snapshots can be reached. The vendor's map service
    // is not reachable from this build, so a place picker says so instead of a map.
    [[nodiscard]] bool isMapReachable() const { return false; }

private:
    AMapServices() = default;
    QString m_key;
};
