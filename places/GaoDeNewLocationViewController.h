#pragma once

#include "app/BaseViewController.h"

#include <QImage>
#include <QString>

#include <functional>

// The place picker, as far as the chat needs it. On "确定" it hands the location JSON
// {"addr", "lat", "lut", "oriLat", "oriLut"} and a map snapshot to its block and closes.
// The map service is not reachable from this build: the page says so and offers no place.
class GaoDeNewLocationViewController : public BaseViewController {
    Q_OBJECT
public:
    using LocationBlock = std::function<void(const QString& json, const QImage& snapshot)>;

    explicit GaoDeNewLocationViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    void setIsNeedSnapshot(bool need) { m_isNeedSnapshot = need; }
    [[nodiscard]] bool isNeedSnapshot() const { return m_isNeedSnapshot; }
    void returnLocationTextWithSnapshot(LocationBlock block) { m_block = std::move(block); }
    // Hands a chosen place to the block and closes the page.
    void confirmLocation(const QString& json, const QImage& snapshot);

private:
    bool m_isNeedSnapshot = false;
    LocationBlock m_block;
};
