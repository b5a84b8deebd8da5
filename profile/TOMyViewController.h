#pragma once

#include "app/BaseViewController.h"
#include "app/ImageTouchView.h"
#include "platform/ui/lists/TableView.h"
#include "profile/TOMyInfoViewController.h"
#include "profile/ToPersonnalInfoVc.h"

#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "app/TOShowBalanceNotEnoughView.h"

// The Me tab: the current user's header (avatar, name, user name, QR image), the rows of the
// coin wallet, the own album, the system settings and the about page, and the logout button
// with its confirmation. Reloads on "REFRESH_HEADIMAGE" and after the profile editor saved.
class TOMyViewController : public BaseViewController,
                           public TableViewDataSource,
                           public TableViewDelegate,
                           public ImageTouchViewDelegate,
                           public toPersonnalInfoVcChangNameDelegate,
                           public changNameDelegate {
    Q_OBJECT
public:
    explicit TOMyViewController(QObject* parent = nullptr);
    ~TOMyViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    void tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                   const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

    void imageTouchViewDidSelected(ImageTouchView* view) override;
    void toPersonnalInfoVcNameChangeWithSelf(ToPersonnalInfoVc* editor, const TOAccountModel& model) override;
    void nameChangeWithSelf(TOMyInfoViewController* screen, const TOAccountModel& model) override;

    void addDataToDataSourceArray();
    void tapNavigationBarOne() override;
    void returnButtonOnClick();
    void refreshHeadImage();
    // Asks before signing out.
    void quit();
    // The update check against the operator's version path; the screen's own flow does not
    // start it.
    void checkVersion();
    void Updatesoftware();

    // Whether version text newest names a later version than current: dotted numbers compared
    // part by part (1.10 is later than 1.9; a missing part counts as 0). False when either
    // text holds no number.
    [[nodiscard]] static bool isNewerVersion(const QString& newest, const QString& current);
    // The installed version the check compares with (the app's version unless a test sets it).
    static void setCurrentVersionForTesting(const QString& version);
    // How links are opened (tests replace it); only http(s) addresses reach it.
    static void setUrlOpener(std::function<bool(const QUrl&)> opener);

    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    [[nodiscard]] QVariantList dataSourceArray() const { return m_dataSourceArray; }
    [[nodiscard]] Button* logoutButton() const { return m_logoutButton; }
    // The screen's own logout button, kept hidden: the table's last row logs out instead.
    [[nodiscard]] Button* quitBtn() const { return m_quitBtn; }
    [[nodiscard]] TOShowBalanceNotEnoughView* showalter() const { return m_showalter; }
    [[nodiscard]] QString updateVersionsUrl() const { return m_updateVersionsUrl; }

    QVariantMap dict;
    QString country;

private:
    void dealWithTableView();
    void setUpBarItems();
    void push(ViewController* screen);

    TableView* m_tableView = nullptr;
    QVariantList m_dataSourceArray;
    QPointer<Button> m_logoutButton;
    QPointer<Button> m_quitBtn;
    QPointer<BarButtonItem> m_codeItem;
    QPointer<BarButtonItem> m_menuItem;
    QPointer<TOShowBalanceNotEnoughView> m_showalter;
    QString m_updateVersionsUrl;
};
