#pragma once

#include "app/BaseTableViewController.h"

#include "discover/VideoPreviewView.h"
#include "platform/media/CaptureSession.h"

#include <QPointer>

class GestureRecognizer;

// The add-contact menu "添加联系人": search by phone number (presented modally in its own
// navigation controller) and the phone's address book (pushed).
class TOAddPeopleViewController : public BaseTableViewController {
    Q_OBJECT
public:
    explicit TOAddPeopleViewController(QObject* parent = nullptr);
    ~TOAddPeopleViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void creatTableview();
    void settingNavBar();
    // Removes the recogniser's view and makes the screen's view opaque again.
    void maskToTap(GestureRecognizer& recognizer);

    // A camera pipeline and its preview, both held strongly: one that nobody else owns lives as
    // long as the screen holds it. The screen itself neither sets nor uses them.
    [[nodiscard]] CaptureSession* session() const { return m_session; }
    void setSession(CaptureSession* session);
    [[nodiscard]] VideoPreviewView* previewLayer() const { return m_previewLayer; }
    void setPreviewLayer(VideoPreviewView* previewLayer);

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    QPointer<CaptureSession> m_session;
    QPointer<VideoPreviewView> m_previewLayer;
};
