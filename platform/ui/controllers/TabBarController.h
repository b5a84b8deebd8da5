#pragma once

#include "platform/ui/controllers/ViewController.h"

class TabBar;
class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    [[nodiscard]] virtual bool shouldSelectViewController(TabBarController& tabs, ViewController* controller)
    {
        return true;
    }
    virtual void didSelectViewController(TabBarController& tabs, ViewController* controller) {}
};

// Tabs of controllers with a tab bar at the bottom; the selected tab's view fills the
// screen above (or under, for translucent bars) the tab bar. The tab bar hides while the
// selected tab is a navigation stack holding a controller that hides the bottom bar.
class TabBarController : public ViewController {
    Q_OBJECT
public:
    explicit TabBarController(QObject* parent = nullptr);

    void setViewControllers(const QList<ViewController*>& controllers);
    [[nodiscard]] QList<ViewController*> viewControllers() const;
    // Appends controller as the next tab.
    void addChildViewController(ViewController* controller) override;

    [[nodiscard]] int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    [[nodiscard]] ViewController* selectedViewController() const;
    void setSelectedViewController(ViewController* controller);

    TabBar* tabBar();
    [[nodiscard]] bool isTabBarShown() const;
    // Shows or hides the tab bar for the selected tab (navigation stacks call it).
    void updateTabBarVisibility(bool animated = false);

    void setDelegate(TabBarControllerDelegate* delegate);
    [[nodiscard]] TabBarControllerDelegate* delegate() const;

    void loadView() override;
    void viewWillAppear(bool animated) override;

protected:
    [[nodiscard]] QList<ViewController*> appearingChildren() const override;
    void childRemoved(ViewController* child) override;

private:
    void tapped(int index);
    void select(int index);
    void installSelected();
    void layout();
    [[nodiscard]] bool selectedHidesBar() const;

    QList<QPointer<ViewController>> m_tabs;
    TabBar* m_tabBar = nullptr;
    int m_selected = -1;
    TabBarControllerDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateGuard;
    bool m_delegateIsObject = false;
};
