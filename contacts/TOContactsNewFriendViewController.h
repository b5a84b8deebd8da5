#pragma once

#include "app/BaseTableViewController.h"
#include "contacts/TOContactsNewFriendTableViewCell.h"
#include "platform/sdk/MessageComposeViewController.h"

#include <QList>

#include <memory>

class TOContactsModel;

// The phone's address book "添加手机联系人". When first shown it reads the address book
// (the answer comes asynchronously) and sends every number with its name to the server, which
// answers which belong to registered users; the rows then show the server's answer. The
// address book leaves the device only here, when the user opens the list. "邀请" opens the SMS
// composer; a message reported sent is recorded as a referral.
class TOContactsNewFriendViewController : public BaseTableViewController,
                                          public TOContactsNewFriendTableViewCellDelegate,
                                          public MessageComposeViewControllerDelegate {
    Q_OBJECT
public:
    using Contacts = QList<std::shared_ptr<TOContactsModel>>;

    explicit TOContactsNewFriendViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    [[nodiscard]] const Contacts& contacts() const { return m_contacts; }
    [[nodiscard]] std::shared_ptr<TOContactsModel> sendMsgContactModel() const { return m_sendMsgContactModel; }
    // Whether the server's answer has come (successful or not).
    [[nodiscard]] bool importFinished() const { return m_importFinished; }

    // The upload text: "number|name|no_nickName," for each person, in order.
    [[nodiscard]] static QString phonesText(const Contacts& people);
    // The server's answer laid over the address-book rows (pictures by exact name and number).
    [[nodiscard]] static Contacts rowsFromAnswer(const QVariant& info, const Contacts& addressBook);
    // The invitation text followed by the store link of the setting (left out unless http(s)).
    [[nodiscard]] static QString invitationBody(const QString& linkSetting);
    // Opens the composer for person on presenter; false when the device cannot send text
    // messages or the person has no number.
    static bool presentInvitation(ViewController* presenter, MessageComposeViewControllerDelegate* delegate,
                                  const std::shared_ptr<TOContactsModel>& person, const QString& linkSetting);

    // TOContactsNewFriendTableViewCellDelegate
    void tapInvigateBtn(Button* button) override;
    // MessageComposeViewControllerDelegate
    void messageComposeViewControllerDidFinishWithResult(MessageComposeViewController* controller,
                                                         MessageComposeResult result) override;

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    void loadAddressBook();

    Contacts m_contacts;
    std::shared_ptr<TOContactsModel> m_sendMsgContactModel;
    bool m_loadStarted = false;
    bool m_importFinished = false;
};
