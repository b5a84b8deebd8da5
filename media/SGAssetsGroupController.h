#pragma once

#include "platform/media/PhotoLibrary.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/TableView.h"

#include <QList>
#include <QPointer>

#include <limits>

// The multi-image picker's album list: every album of the library with its poster and photo
// count; choosing one opens its grid with the whole limit and no selection.
class SGAssetsGroupController final : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit SGAssetsGroupController(QObject* parent = nullptr);

    void setMaxCount(qint64 count) { m_maxCount = count; }
    [[nodiscard]] qint64 maxCount() const { return m_maxCount; }
    // The albums; the first read starts listing them (they arrive on the main queue).
    const QList<PhotoAlbum>& groups();
    [[nodiscard]] TableView* tableView() const { return m_tableView; }

    // Opens the grid of the album at row.
    void openGroupAtRow(int row);

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    qint64 m_maxCount = std::numeric_limits<qint64>::max();
    QList<PhotoAlbum> m_groups;
    bool m_listed = false;
    QPointer<TableView> m_tableView;
};
