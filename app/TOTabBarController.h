#pragma once

#include "platform/ui/controllers/TabBarController.h"

#include <QPointer>

// The main interface for the Chinese, Japanese and Korean UI languages: four tabs
// (messages, contacts, discover, me), each in its own app navigation controller. Loading it
// opens the realtime socket; the Discover tab's badge follows the unread moments notices.
class TOTabBarController : public TabBarController {
    Q_OBJECT
public:
    explicit TOTabBarController(QObject* parent = nullptr);
    ~TOTabBarController() override;

    void viewDidLoad() override;

    // Styles the screen's tab item, wraps the screen in a navigation controller and adds it
    // as the next tab.
    void addChildViewController(ViewController* controller, const QString& title, const QString& imageName,
                                const QString& selectedImageName);
    using TabBarController::addChildViewController;

    void discoveryNumberChanged(const QVariant& badge);

    [[nodiscard]] ViewController* groupListViewController() const { return m_groupListViewController; }
    void setGroupListViewController(ViewController* controller) { m_groupListViewController = controller; }

private:
    QPointer<ViewController> m_groupListViewController;
};
