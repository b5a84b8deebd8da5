#pragma once

#include "platform/ui/lists/TableView.h"

#include "app/BaseViewController.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

// An album overview of one user: a header row, an album row with thumbnails that opens the
// user's album, and for other users a row of two buttons that do nothing.
class BRAlbumViewController : public BaseViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit BRAlbumViewController(QObject* parent = nullptr);

    [[nodiscard]] QString userId() const { return m_userId; }
    void setUserId(const QString& userId) { m_userId = userId; }
    [[nodiscard]] const QVariantMap& userInfo() const { return m_userInfo; }
    [[nodiscard]] const QStringList& thumbAlbum() const { return m_thumbAlbum; }
    [[nodiscard]] TableView* tableView() const { return m_tableView; }

    void getUserInfoWithId(const QString& userId);
    void getThumbAlbumWithId(const QString& userId);
    void customNavigationBar();

protected:
    void viewDidLoad() override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    QString m_userId;
    QVariantMap m_userInfo;
    QStringList m_thumbAlbum;
    QPointer<TableView> m_tableView;
};

// A plain screen with the platform's defaults only.
class BRFieldDetailViewController : public ViewController {
    Q_OBJECT
public:
    explicit BRFieldDetailViewController(QObject* parent = nullptr) : ViewController(parent) {}
};
