#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>

#include <functional>

class ViewController;

// Opens the outside screens behind the tool panel's actions and hands their results back.
class TOChatToolManager final {
public:
    using PositionCompleted = std::function<void(const QString& json, const QImage& snapshot)>;

    TOChatToolManager() = delete;

    // Pushes the place picker (always asking for a snapshot). Once a place is confirmed the
    // snapshot is uploaded; completed gets the location JSON with "url" (the first address of
    // the upload reply) and the snapshot, or no text and the snapshot when the upload failed.
    static void choosePositionWithController(ViewController* controller, bool isNeedSnapshot, PositionCompleted completed);
    // The upload step of the place road.
    static void uploadSnapshot(const QString& json, const QImage& snapshot, const PositionCompleted& completed);
    // Push the single (friend id) or group (group id) red-packet screen with the balances;
    // completed gets the content text its sending hands back.
    static void sendSingleRedPacketWithController(ViewController* controller, const QString& uBi, const QString& tongBi,
                                                  const QString& preaId, std::function<void(const QString&)> completed);
    static void sendGroupRedPacketWithController(ViewController* controller, const QString& uBi, const QString& tongBi,
                                                 const QString& preaId, std::function<void(const QString&)> completed);
    // Pushes the transfer screen; completed gets the transfer content text.
    static void transferWithController(ViewController* controller, const QString& preaId,
                                       std::function<void(const QString&)> completed);
    // Opens the friend picker in name-card mode on the screen's navigation controller; the
    // picked friend goes on to completed as {"nickName", "contactId", "headUrl"} (once, when a
    // friend is picked).
    static void sendNameCardWithController(ViewController* controller,
                                           std::function<void(const QVariantMap& card)> completed);

private:
    // Pushes a new money screen (a red packet or the transfer) for preaId on the controller's
    // navigation controller, when it has one; a red packet gets the balances. The screen's
    // result goes on to completed.
    template <class Screen>
    static void pushMoneyScreen(ViewController* controller, const QString& preaId,
                                std::function<void(const QString&)> completed, const QString& uBi = {},
                                const QString& tongBi = {});
};
