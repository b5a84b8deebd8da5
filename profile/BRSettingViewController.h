#pragma once

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/TableView.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include "platform/ui/controls/Switch.h"

// The "系统设置" list: languages, pay and login passwords, the two privacy switches saved on
// the server and in the account store, the blacklist, cache and chat-record clearing and the
// about page. Each opening also runs the app's update check (the shell's version overlay).
class BRSettingViewController final : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    enum Row { Languages, TranslationDisplay, PayPassword, LoginPassword, NewMessage, SearchByPhone, BlackList,
               ClearCache, ClearChats, AboutUs, RowCount };

    explicit BRSettingViewController(QObject* parent = nullptr);
    ~BRSettingViewController() override;

    void loadView() override;
    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

    // Saves both switches; a refusal turns the changed switch back.
    void userSetPrivate(Switch* changed);
    void clearCache();
    // Deletes every message at once; conversation rows stay, without their last message.
    void clearChatRecords();
    // The shell's update check and overlay.
    void checkVersion();

    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    [[nodiscard]] QStringList titles() const { return m_titles; }
    [[nodiscard]] Switch* messageNewSwitch() const { return m_messageNewSwitch; }
    [[nodiscard]] Switch* searchWithPhoneSwitch() const { return m_searchWithPhoneSwitch; }

private:
    QString languageSubtitle() const;

    TableView* m_tableView = nullptr;
    QStringList m_titles;
    QList<bool> m_types;
    QPointer<Switch> m_messageNewSwitch;
    QPointer<Switch> m_searchWithPhoneSwitch;
};
