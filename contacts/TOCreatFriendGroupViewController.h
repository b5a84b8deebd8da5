#pragma once

#include "app/BaseTableViewController.h"
#include "platform/ui/controls/Button.h"

#include <QPointer>

// Friend categories "分组管理": the add button asks for a name in an alert and sends it to
// the server; a refusal shows "设置失败". It lists no categories of its own.
class TOCreatFriendGroupViewController : public BaseTableViewController {
    Q_OBJECT
public:
    explicit TOCreatFriendGroupViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    [[nodiscard]] QWidget* headView() const { return m_headView; }
    [[nodiscard]] Button* addButton() const { return m_addButton; }
    void pressAddBtn();

private:
    QPointer<QWidget> m_headView;
    QPointer<Button> m_addButton;
};
