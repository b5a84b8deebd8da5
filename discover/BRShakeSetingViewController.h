#pragma once

#include "app/BaseTableViewController.h"

#include <QPointer>

#include "platform/ui/controls/Switch.h"

// The shake settings: restore the default background picture, choose a custom one (a square
// cut from a picture the camera takes), and the sound switch. Writes "Shake_Image_Path" (the
// picture's file name in the user's settings-image folder; a replaced or restored picture's
// file is removed) and "shake_voice" (present = sounds off).
class BRShakeSetingViewController : public BaseTableViewController {
    Q_OBJECT
public:
    explicit BRShakeSetingViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForHeaderInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForFooterInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                   const IndexPath& indexPath) override;

    void onSwithClick(Switch* sender);
    [[nodiscard]] Switch* soundSwitch() const { return m_soundSwitch; }
    // The camera's picture for a custom background (cut to a square and stored).
    void takePicture();
    // A cropped picture becomes the background: stored as "%lf.jpg" and named in the defaults.
    void cropFinished(const QImage& picture);

private:
    void showUnavailable();
    QPointer<Switch> m_soundSwitch;
};
