#pragma once

#include "app/BaseViewController.h"
#include "net/TOAccountModel.h"
#include "places/HXProvincialCitiesCountiesPickerview.h"
#include "platform/ui/controllers/ImageCropViewController.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/lists/TableView.h"

#include <QImage>
#include <QPointer>

#include <functional>
#include <memory>

class TOMyInfoViewController;

class changNameDelegate {
public:
    virtual ~changNameDelegate() = default;
    virtual void nameChangeWithSelf(TOMyInfoViewController* screen, const TOAccountModel& model) {}
};

// The older personal-information screen: avatar, name, sex, region and signature, edited
// through the name editor, the sex chooser and the region picker and sent with "保存". Sex is
// kept and sent in its source form; a saved profile also becomes the stored current user.
class TOMyInfoViewController final : public BaseViewController,
                                     public TableViewDataSource,
                                     public TableViewDelegate,
                                     public ImagePickerControllerDelegate,
                                     public ImageCropViewControllerDelegate {
    Q_OBJECT
public:
    explicit TOMyInfoViewController(QObject* parent = nullptr);
    ~TOMyInfoViewController() override;

    changNameDelegate* delegate = nullptr;  // not owned
    std::function<void(const QString& name)> nameValueBlack;
    QString Name, Gender, Province, City, County, Sign;
    QImage iconImage;

    void viewDidLoad() override;
    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                   const IndexPath& indexPath) override;

    void imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original) override;
    void imagePickerDidCancel(ImagePickerController* picker) override;
    void imageCropperDidFinished(ImageCropViewController* cropper, const QImage& edited) override;
    void imageCropperDidCancel(ImageCropViewController* cropper) override;

    void returnButtonOnClick();
    // Hands the name row's text to nameValueBlack, then leaves; nothing is saved.
    void popViewController() override;
    void rightBarButtonItemAction(Button* sender) override;
    void addressPickerShowInView();
    // The region row's text after a pick ("  province city county"); null before.
    [[nodiscard]] QString pickedRegionText() const { return m_pickedRegionText; }

    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    [[nodiscard]] HXProvincialCitiesCountiesPickerview* regionPickerView() const { return m_regionPickerView; }
    // The reusable picker, once it was made; the picker shown last.
    [[nodiscard]] ImagePickerController* imagePickerController() const { return m_imagePickerController; }
    [[nodiscard]] ImagePickerController* picker() const { return m_picker; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_pickedRegionText;
    void chooseSource(int index);
    // Saves the profile; newHead is the avatar address once its own save has been accepted.
    void saveProfile(const std::shared_ptr<const QString>& newHead);
    // The sex row's text: "男" or "女" in the UI language, otherwise "请设置".
    [[nodiscard]] QString sexText() const;

    TableView* m_tableView = nullptr;
    QPointer<HXProvincialCitiesCountiesPickerview> m_regionPickerView;
    QPointer<ImagePickerController> m_picker;
    QPointer<ImagePickerController> m_imagePickerController;
};
