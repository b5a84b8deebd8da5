#pragma once

#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/overlays/AlertView.h"
#include "moments/BRFieldMessageModel.h"
#include "moments/BRPhotoListCell.h"
#include "platform/ui/controllers/ImageCropViewController.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <memory>

// One user's moments album: a header with the background picture, avatar, name and signature,
// then one row per post with the date on the first post of each day. Rows open the post, a
// thumbnail opens the photo viewer, the bell opens the notices; on one's own album a tap on the
// background picture changes it.
class BRPhotoListViewController : public ViewController,
                                  public TableViewDataSource,
                                  public TableViewDelegate,
                                  public BRPhotoListDelegate,
                                  public ImagePickerControllerDelegate,
                                  public ImageCropViewControllerDelegate,
                                  public AlertViewDelegate {
    Q_OBJECT
public:
    explicit BRPhotoListViewController(QObject* parent = nullptr);
    ~BRPhotoListViewController() override;

    [[nodiscard]] QString friendId() const { return m_friendId; }
    void setFriendId(const QString& id) { m_friendId = id; }
    [[nodiscard]] QString contactId() const { return m_contactId; }
    void setContactId(const QString& id) { m_contactId = id; }

    [[nodiscard]] const QList<std::shared_ptr<BRFieldMessageModel>>& list() const { return m_list; }
    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    [[nodiscard]] ImageView* imageView() const { return m_imageView; }
    [[nodiscard]] Button* headButton() const { return m_headButton; }
    [[nodiscard]] Label* photoListL() const { return m_photoListL; }
    [[nodiscard]] Label* signL() const { return m_signL; }
    [[nodiscard]] Label* noticeL() const { return m_noticeL; }
    [[nodiscard]] Button* bellButton() const { return m_bellButton; }
    [[nodiscard]] QString headImageUrlString() const { return m_headImageUrlString; }
    // Whether the album is the signed-in user's own.
    [[nodiscard]] bool isOwnAlbum() const;

    void getPersonPhotoList();
    void getFriendFieldBackgroundImage(const QString& userId);
    void getUserInfoWithId(const QString& userId);
    void handleMessageButton();
    void enterMessage();
    void tapImage();
    void photoListDidSelectedThumbImageWithFeedId(const QString& feedId) override;
    // The person page of friendId, with the friend record the friends store holds for him.
    void enterInfo();
    // Pictures: scaled so the shorter side is the screen's width (when at least that wide), and
    // aspect-filled into a target size with the centre kept.
    [[nodiscard]] static QImage imageByScalingToMaxSize(const QImage& sourceImage);
    [[nodiscard]] static QImage imageByScalingAndCroppingForSourceImage(const QImage& sourceImage, const QSizeF& targetSize);
    // Camera and photo-library checks, answered by the device stand-ins.
    [[nodiscard]] static bool isCameraAvailable();
    [[nodiscard]] static bool isPhotoLibraryAvailable();
    // The permission alert's answer: "确定" (index 1) opens the app's page of the system settings.
    void alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) override;

    void imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original) override;
    void imagePickerDidCancel(ImagePickerController* picker) override;
    void imageCropperDidFinished(ImageCropViewController* cropper, const QImage& edited) override;
    void imageCropperDidCancel(ImageCropViewController* cropper) override;

protected:
    void viewDidLoad() override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    QWidget* buildHeader();
    void presentPicker(ImagePickerController::SourceType source);
    void uploadBackground(const QImage& image);
    // Pushed animated on the screen's navigation stack (deleted when it has none).
    void pushScreen(ViewController* screen);
    // The picker goes; then the status and navigation bars show again.
    void dismissPickerShowingBars();

    QString m_friendId;
    QString m_contactId;
    QList<std::shared_ptr<BRFieldMessageModel>> m_list;
    QPointer<TableView> m_tableView;
    QPointer<ImageView> m_imageView;
    QPointer<Button> m_headButton;
    QPointer<Label> m_photoListL;
    QPointer<Label> m_signL;
    QPointer<Label> m_noticeL;
    QPointer<Button> m_bellButton;
    QPointer<ImagePickerController> m_picker;
    QString m_headImageUrlString;
};
