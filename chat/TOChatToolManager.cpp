#include "chat/TOChatToolManager.h"

#include "contacts/TOChooseFriendsViewController.h"
#include "messaging/TOChatMessageManager.h"
#include "net/TOBusinessManager.h"
#include "places/GaoDeNewLocationViewController.h"
#include "places/LocationContent.h"
#include "redpackets/TONewTransferViewController.h"
#include "redpackets/TOSendGroupRedPacketViewController.h"
#include "redpackets/TOSendSingleRedPacketViewController.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"

#include <type_traits>

void TOChatToolManager::choosePositionWithController(ViewController* controller, bool, PositionCompleted completed)
{
    if (!controller || !controller->navigationController())
        return;
    auto* picker = new GaoDeNewLocationViewController;
    picker->setIsNeedSnapshot(true);
    picker->returnLocationTextWithSnapshot([completed](const QString& json, const QImage& snapshot) {
        uploadSnapshot(json, snapshot, completed);
    });
    controller->navigationController()->pushViewController(picker, true);
}

void TOChatToolManager::uploadSnapshot(const QString& json, const QImage& snapshot, const PositionCompleted& completed)
{
    TOBusinessManager::upLoadImageWithImage(snapshot, [json, snapshot, completed](int result, const QVariant& data) {
        const QVariant parsed = Values::fromJson(json.toUtf8());
        // The reply's info: a list of addresses, or a dictionary holding it as "data".
        QVariant urls = data;
        if (Values::isMap(urls))
            urls = urls.toMap().value(QStringLiteral("data"));
        QString first;
        if (Values::isList(urls) && !urls.toList().isEmpty())
            first = Values::string(urls.toList().first());
        else if (urls.typeId() == QMetaType::QString)
            first = urls.toString();
        if (result != 1 || !Values::isMap(parsed) || first.isEmpty()) {
            if (completed)
                completed(QString(), snapshot);
            return;
        }
        // Written again by the shared JSON writer: blanks inside the address stay.
        if (completed)
            completed(LocationContent::withUrl(json, first), snapshot);
    });
}

void TOChatToolManager::sendNameCardWithController(ViewController* controller,
                                                   std::function<void(const QVariantMap& card)> completed)
{
    NavigationController* navigation = controller ? controller->navigationController() : nullptr;
    if (!navigation)
        return;
    auto* picker = new TOChooseFriendsViewController;
    // The picker hands the friend over as JSON text; the caller gets the dictionary.
    picker->returnChooseFriendsBlock([completed = std::move(completed)](const QString& card) {
        const QVariant friendCard = Values::fromJson(card.toUtf8());
        if (completed && Values::isMap(friendCard))
            completed(friendCard.toMap());
    });
    navigation->pushViewController(picker, true);
}

template <class Screen>
void TOChatToolManager::pushMoneyScreen(ViewController* controller, const QString& preaId,
                                        std::function<void(const QString&)> completed, const QString& uBi,
                                        const QString& tongBi)
{
    NavigationController* navigation = controller ? controller->navigationController() : nullptr;
    if (!navigation)
        return;
    auto* screen = new Screen;
    screen->setPreaToId(preaId);
    auto result = [completed = std::move(completed)](const QString& content) {
        if (completed)
            completed(content);
    };
    if constexpr (std::is_same_v<Screen, TONewTransferViewController>) {
        screen->returnTransferModel(std::move(result));
    } else {
        screen->setUBi(uBi);
        screen->setTongBi(tongBi);
        screen->returnRedPacket(std::move(result));
    }
    navigation->pushViewController(screen, true);
}

void TOChatToolManager::sendSingleRedPacketWithController(ViewController* controller, const QString& uBi, const QString& tongBi,
                                                          const QString& preaId, std::function<void(const QString&)> completed)
{
    pushMoneyScreen<TOSendSingleRedPacketViewController>(controller, preaId, std::move(completed), uBi, tongBi);
}

void TOChatToolManager::sendGroupRedPacketWithController(ViewController* controller, const QString& uBi, const QString& tongBi,
                                                         const QString& preaId, std::function<void(const QString&)> completed)
{
    pushMoneyScreen<TOSendGroupRedPacketViewController>(controller, preaId, std::move(completed), uBi, tongBi);
}

void TOChatToolManager::transferWithController(ViewController* controller, const QString& preaId,
                                               std::function<void(const QString&)> completed)
{
    pushMoneyScreen<TONewTransferViewController>(controller, preaId, std::move(completed));
}
