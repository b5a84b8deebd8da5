#pragma once

#include "media/TOPhotoListViewController.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/TableView.h"

#include <QList>
#include <QPointer>

// The album list of the photo picker: the camera roll first, then the other albums that hold
// anything; choosing one opens its grid, which keeps the caller's result block and limit.
class TOPhotoGroupViewController final : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit TOPhotoGroupViewController(QObject* parent = nullptr);

    // What the grids opened from here deliver to, and their limit.
    void setSelectPhotoBlock(TOPhotoListViewController::SelectPhotoBlock block) { m_selectPhotoBlock = std::move(block); }
    void setMaxSelectCount(qint64 count) { m_maxSelectCount = count; }

    [[nodiscard]] const QList<PhotoAlbum>& photoArray() const { return m_photoArray; }
    [[nodiscard]] TableView* tableView() const { return m_tableView; }

    void acquirePhotoGroupListData();
    // Opens the grid of the album at row.
    void openAlbumAtRow(int row);

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void dealWithTableView();
    void customNavigationBar();

    QPointer<TableView> m_tableView;
    QList<PhotoAlbum> m_photoArray;
    TOPhotoListViewController::SelectPhotoBlock m_selectPhotoBlock;
    qint64 m_maxSelectCount = 0;
    quint64 m_listing = 0;
};
