#pragma once

#include "app/BaseViewController.h"
#include "net/TOAccountModel.h"
#include "platform/ui/controllers/ImageCropViewController.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"

#include <QImage>
#include <QSizeF>
#include <QPointer>
#include <QVariantList>

#include "places/HXProvincialCitiesCountiesPickerview.h"
class ToPersonnalInfoVc;
struct Notification;

class toPersonnalInfoVcChangNameDelegate {
public:
    virtual ~toPersonnalInfoVcChangNameDelegate() = default;
    virtual void toPersonnalInfoVcNameChangeWithSelf(ToPersonnalInfoVc* editor, const TOAccountModel& model) {}
};

// The signed-in user's profile editor: avatar (picked, cropped square), nickname (6 at most),
// sex, country and, for China or no country, province and city, and signature (12 at most);
// user name and phone number read-only. "保存" uploads a new avatar, sets it (or the stored one
// again), then saves the profile, stores the reply as the current user ("myInfo", "userInfo",
// the account row) and posts "REFRESH_HEADIMAGE" once.
//
// Sex and country are kept and sent in their source form ("男"/"女", "中国"), shown through the
// language tables; stored sexes "1" and "0" read as "男" and "女".
class ToPersonnalInfoVc final : public BaseViewController,
                                public TableViewDataSource,
                                public TableViewDelegate,
                                public TextFieldDelegate,
                                public ImagePickerControllerDelegate,
                                public ImageCropViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kNickNameTag = 10;
    static constexpr int kSignTag = 20;
    static constexpr int kNickNameMax = 6;
    static constexpr int kSignMax = 12;

    explicit ToPersonnalInfoVc(QObject* parent = nullptr);
    ~ToPersonnalInfoVc() override;

    toPersonnalInfoVcChangNameDelegate* delegate = nullptr;  // not owned
    QString country;

    // The profile being edited (sex and country in source form).
    QString Name, Gender, Province, City, County, Sign, NickName, Mobile, Country;
    QImage iconImage;
    QVariantList countries;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                   const IndexPath& indexPath) override;

    bool textFieldShouldChangeCharacters(TextField& field, int location, int length, const QString& replacement) override;
    bool textFieldShouldReturn(TextField& field) override;
    void textFieldDidBeginEditing(TextField& field) override;
    // Scrolling the table closes the keyboard.
    void scrollViewWillBeginDragging(ScrollView* scrollView) override;
    // The field that began editing last; the keyboard moves the screen for it.
    [[nodiscard]] TextField* textF() const { return m_textF; }
    void keyboardWillShow(const Notification& notification);
    void keyboardWillHide(const Notification& notification);

    // Device checks of the avatar road, answered by the device stand-ins.
    [[nodiscard]] static bool isCameraAvailable();
    [[nodiscard]] static bool isFrontCameraAvailable();
    [[nodiscard]] static bool isRearCameraAvailable();
    [[nodiscard]] static bool doesCameraSupportTakingPhotos();
    [[nodiscard]] static bool isPhotoLibraryAvailable();
    [[nodiscard]] static bool canUserPickPhotosFromPhotoLibrary();
    [[nodiscard]] static bool canUserPickVideosFromPhotoLibrary();
    [[nodiscard]] static bool cameraSupportsMedia(const QString& paramMediaType, ImagePickerController::SourceType sourceType);
    // Pictures: scaled so the shorter side is the screen's width (when at least that wide), and
    // aspect-filled into a target size with the centre kept.
    [[nodiscard]] static QImage imageByScalingToMaxSize(const QImage& sourceImage);
    [[nodiscard]] static QImage imageByScalingAndCroppingForSourceImage(const QImage& sourceImage, const QSizeF& targetSize);

    void imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original) override;
    void imagePickerDidCancel(ImagePickerController* picker) override;
    void imageCropperDidFinished(ImageCropViewController* cropper, const QImage& edited) override;
    void imageCropperDidCancel(ImageCropViewController* cropper) override;

    void rightBarButtonItemAction(Button* sender) override;
    void save();
    void getIconBtnClick();
    void chooseSource(int index);
    void chooseCountryView();
    void addressPickerShowInView();
    void requestCountries();

    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    [[nodiscard]] bool showsRegionRow() const;
    [[nodiscard]] HXProvincialCitiesCountiesPickerview* regionPickerView() const { return m_regionPickerView; }
    // The reusable picker, once it was made; the picker shown last.
    [[nodiscard]] ImagePickerController* imagePickerController() const { return m_imagePickerController; }
    [[nodiscard]] ImagePickerController* picker() const { return m_picker; }
    [[nodiscard]] TextField* nickNameField() const { return m_nickField; }
    [[nodiscard]] TextField* signField() const { return m_signField; }

    // The sex to show and save: "男" or "女" in source form for those and their translations;
    // any other stored value ("1", "0" among them) unchanged, so it is sent back as it came;
    // nothing stored gives "".
    [[nodiscard]] static QString sexToSave(const QString& stored);
    // The source form of a country text that may be shown translated.
    [[nodiscard]] QString countrySource(const QString& shown) const;

private:
    [[nodiscard]] double restingTop() const;
    // The profile fields as "保存" found them.
    struct Profile {
        QString country, city, name, province, gender, sign, nickName;
    };
    [[nodiscard]] Profile profileToSave() const;
    // The save goes on when the screen has gone meanwhile: the server, the stores and the
    // refresh notice stay in step; only the screen's own steps need it.
    static void setHead(const QString& url, const Profile& profile, const QPointer<ToPersonnalInfoVc>& screen);
    static void saveProfile(const Profile& profile, const QPointer<ToPersonnalInfoVc>& screen);
    static void profileSaved(const QVariantMap& data, const QPointer<ToPersonnalInfoVc>& screen);
    void showAlert(const QString& title, const QString& message);

    TableView* m_tableView = nullptr;
    QPointer<TextField> m_nickField;
    QPointer<TextField> m_signField;
    QPointer<TextField> m_textF;
    QPointer<HXProvincialCitiesCountiesPickerview> m_regionPickerView;
    QPointer<ImagePickerController> m_picker;
    QPointer<ImagePickerController> m_imagePickerController;
};
