/*
 * Declares a form screen that acts as its own delegate for the name field, the picture picker and
 * the crop screen. The public methods are the steps of each choice, and their results end up in
 * the public value fields, which callers can read directly. Controls are created by creatUI, while
 * the sheets and pickers appear on demand, so several accessors can return null.
 */
#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/controllers/ImageCropViewController.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/text/TextField.h"

#include <QImage>
#include <QPointer>

class Button;
class HXProvincialCitiesCountiesPickerview;
class Label;
class RCUnderlineTextField;
class View;

// The profile-completion screen "完善个人资料": avatar (picked and cropped), a name, a sex
// and a country with, for China, a province and city. It gathers its values and sends or
// stores nothing: "跳过" and the disabled "开始聊天" have no action.
class FillPersonalStatisticsVc final : public BaseViewController,
                                       public TextFieldDelegate,
                                       public ImagePickerControllerDelegate,
                                       public ImageCropViewControllerDelegate {
    Q_OBJECT
public:
    explicit FillPersonalStatisticsVc(QObject* parent = nullptr);
    ~FillPersonalStatisticsVc() override;

    void viewDidLoad() override;
    void creatUI() override;

    void jumpClick() {}
    void toChatClick() {}
    void getIconBtnClick();
    // Takes 0 for the camera and 1 for the album; other values are ignored.
    void chooseSource(int index);
    void chooseSextap();
    // Works by comparing the sender with the two current sheet buttons; a null sender is ignored.
    void chooseSexBtnClick(Button* sender);
    void chooseCountrytap();
    // Expects countryString to hold the bare country name, which it puts before the chosen
    // province and city.
    void showAdressPickerView();

    bool textFieldShouldReturn(TextField& field) override;
    void imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original) override;
    void imagePickerDidCancel(ImagePickerController* picker) override;
    void imageCropperDidFinished(ImageCropViewController* cropper, const QImage& edited) override;
    void imageCropperDidCancel(ImageCropViewController* cropper) override;

    // What the screen has gathered.
    QImage iconImage;
    // Empty until a choice is made, then "男" or "女".
    QString sexString;
    // The country's name, or country, province and city joined once a region is confirmed.
    QString countryString;
    // Written only when the region picker completes.
    QString provinceString, cityString, countyString;

    [[nodiscard]] Button* headerImageBtn() const { return m_headerImageBtn; }
    [[nodiscard]] Label* sexL() const { return m_sexL; }
    [[nodiscard]] Label* countryL() const { return m_countryL; }
    [[nodiscard]] RCUnderlineTextField* nameField() const { return m_nameField; }
    [[nodiscard]] View* sexView() const { return m_sexView.data(); }
    [[nodiscard]] Button* manBtn() const { return m_manBtn.data(); }
    [[nodiscard]] Button* femaleBtn() const { return m_femaleBtn.data(); }
    [[nodiscard]] Button* toChatButton() const { return m_toChatButton; }
    [[nodiscard]] HXProvincialCitiesCountiesPickerview* regionPickerView() const { return m_regionPickerView; }
    [[nodiscard]] ImagePickerController* imagePickerController() const { return m_imagePickerController; }

private:
    // This pointer and the next four are null until creatUI has run.
    Button* m_headerImageBtn = nullptr;
    Label* m_sexL = nullptr;
    Label* m_countryL = nullptr;
    RCUnderlineTextField* m_nameField = nullptr;
    Button* m_toChatButton = nullptr;
    // The window owns the sheet, so this and the two button pointers clear themselves when it is
    // deleted.
    QPointer<View> m_sexView;
    QPointer<Button> m_manBtn;
    QPointer<Button> m_femaleBtn;
    QPointer<HXProvincialCitiesCountiesPickerview> m_regionPickerView;
    // The picker presented last, which the crop callbacks dismiss.
    QPointer<ImagePickerController> m_picker;
    // The fallback album picker, kept for reuse; m_picker may point to the same object.
    QPointer<ImagePickerController> m_imagePickerController;
    bool m_built = false;
};
