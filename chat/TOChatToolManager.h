#pragma once

#include <QString>

#include <functional>

class ViewController;

// The chat tools' entry points.
class TOChatToolManager final {
public:
    // Opens the friend picker in name-card mode on the screen's navigation controller; the
    // picked friend's JSON text goes on to completed (once, when a friend is picked).
    static void sendNameCardWithController(ViewController* controller, std::function<void(const QString& card)> completed);
};
