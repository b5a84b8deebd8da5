#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <memory>

#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/ScrollView.h"
#include "contacts/TOFriendsInfoModel.h"
#include "groups/TOGroupAllInfoModel.h"

// A multi-choice people picker in first-letter sections, with a search field, a strip of the
// chosen people's pictures and a confirm button "确定(n)". Manager mode (identifyString equal
// to the "设置群管理" text) lists a group's members with their roles and allows at most three;
// start mode ("发起群聊") and contact mode ("选择联系人", isDetail) list friends without a limit.
// Confirming leaves the chosen ids, comma-joined in the order chosen, in userIdString (manager
// mode) or urlString; the screen asks no server and closes nothing by itself.
class TOInitiateGroupViewController : public BaseViewController,
                                      public TableViewDataSource,
                                      public TableViewDelegate,
                                      public TextFieldDelegate {
    Q_OBJECT
public:
    // One listed person: a group member in manager mode, else a friend.
    struct Entry {
        std::shared_ptr<TOGroupAllInfoModel> member;
        std::shared_ptr<TOFriendsInfoModel> person;
        [[nodiscard]] QString identifier() const;
        [[nodiscard]] QString name() const;
        [[nodiscard]] QString headImg() const;
    };

    explicit TOInitiateGroupViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    QString identifyString;
    bool isDetail = false;
    QList<std::shared_ptr<TOGroupAllInfoModel>> groupMessage;
    qint64 groupID = 0;

    [[nodiscard]] bool isManagerMode() const;
    void creatDataWithArray(const QVariantList& dictionaries);
    void creatData();
    void Redisplaybutton(const QStringList& ids);
    void changeTextFiledFrame(const QStringList& ids);
    void clickToselect();
    void clickToImageView(int index);
    void textFieldChanged(TextField* field);

    [[nodiscard]] const QMap<QString, QList<Entry>>& firstLetterDic() const { return m_firstLetterDic; }
    [[nodiscard]] const QStringList& assionArray() const { return m_assionArray; }
    [[nodiscard]] const QStringList& sameArray() const { return m_sameArray; }
    [[nodiscard]] const QStringList& allNameArray() const { return m_sameArray; }
    [[nodiscard]] const QList<Entry>& stringArray() const { return m_stringArray; }
    [[nodiscard]] QString userIdString() const { return m_userIdString; }
    [[nodiscard]] QString urlString() const { return m_urlString; }
    [[nodiscard]] TableView* assignmentTableView() const { return m_assignmentTableView; }
    [[nodiscard]] TableView* anotherTableView() const { return m_anotherTableView; }
    [[nodiscard]] ScrollView* scrollow() const { return m_scrollow; }
    [[nodiscard]] TextField* searchTextFiled() const { return m_searchTextFiled; }
    [[nodiscard]] ImageView* searchImageView() const { return m_searchImageView; }

    // Tables
    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForHeaderInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ScrollView* scrollView) override;
    // TextFieldDelegate
    void textFieldDidBeginEditing(TextField& field) override;
    bool textFieldShouldReturn(TextField& field) override;
    void textFieldDidEndEditing(TextField& field) override;

private:
    void settingToNavigation();
    void creattextFiled();
    void creatTableView();
    void buildSections(const QList<Entry>& entries);
    void removeResultsTable();
    [[nodiscard]] const Entry* entryWithId(const QString& id) const;

    QMap<QString, QList<Entry>> m_firstLetterDic;
    QStringList m_assionArray;
    QStringList m_sameArray;
    QList<Entry> m_stringArray;
    QString m_userIdString;
    QString m_urlString;
    QPointer<TableView> m_assignmentTableView;
    QPointer<TableView> m_anotherTableView;
    QPointer<ScrollView> m_scrollow;
    QPointer<TextField> m_searchTextFiled;
    QPointer<ImageView> m_searchImageView;
    QPointer<QWidget> m_searchBar;
};
