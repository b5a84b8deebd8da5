#include "profile/ToPersonnalInfoVc.h"

#include "profile/ProfileAvatarSource.h"
#include "profile/SavedProfile.h"

#include "app/AppLocalizedString.h"
#include "app/ImageCategories.h"
#include "app/StringExtension.h"
#include "app/TOShowLoding.h"
#include "login/ChooseCountryView.h"
#include "net/TOBusinessManager.h"
#include "places/HXProvincialCitiesCountiesPickerview.h"
#include "profile/TOMyManager.h"
#include "profile/TOSelectSexViewController.h"
#include "profile/ToPersonnalInfoNormalCell.h"
#include "storage/TOSQDBAccountDataModel.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Control.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QUrl>

namespace {

constexpr double kInfoAvatarRowHeight = 129.5;
constexpr double kInfoRowHeight = 55;
constexpr double kInfoAvatarSide = 90;
constexpr double kInfoBadgeSide = 28;
constexpr int kInfoKeyboardMs = 250;
const QColor kInfoValueGrey(157, 157, 157);
const QColor kInfoLineGrey(242, 242, 242);

QString infoText(const char* text)
{
    return AppLocalizedString(QString::fromUtf8(text));
}

// Empty text for a missing value, so a field that was filled stays "present".
QString infoValue(const QString& value)
{
    return value.isNull() ? QString(QLatin1String("")) : value;
}

TableViewCell* infoValueCell(const QString& title, const QString& value, bool bottomLine)
{
    auto* cell = new TableViewCell(TableViewCellStyle::Default, QStringLiteral("infoValueCell"));
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(cell, Qt::white);
    cell->textLabel()->setText(title);
    cell->textLabel()->setFont(Fonts::systemFont(15));
    auto* label = new Label(value, cell->contentView());
    label->setObjectName(QStringLiteral("infoValue"));
    label->setFont(Fonts::systemFont(15));
    label->setTextColor(kInfoValueGrey);
    label->setTextAlignment(TextAlignment::Right);
    Geometry::setFrame(label, QRectF(100, 0, Screen::kWidth - 115, kInfoRowHeight));
    if (bottomLine) {
        auto* line = new View(QRectF(0, kInfoRowHeight - 1, Screen::kWidth, 1), cell->contentView());
        Geometry::setBackgroundColor(line, kInfoLineGrey);
    }
    return cell;
}

}  // namespace

ToPersonnalInfoVc::ToPersonnalInfoVc(QObject* parent) : BaseViewController(parent)
{
    setObjectName(QStringLiteral("personalInfoEditor"));
}

ToPersonnalInfoVc::~ToPersonnalInfoVc()
{
    if (m_regionPickerView)
        m_regionPickerView->deleteLater();
}

QString ToPersonnalInfoVc::sexToSave(const QString& stored)
{
    const QString male = QStringLiteral("男");
    const QString female = QStringLiteral("女");
    if (stored == male || stored == AppLocalizedString(male))
        return male;
    if (stored == female || stored == AppLocalizedString(female))
        return female;
    return stored.isNull() ? QString(QLatin1String("")) : stored;
}

QString ToPersonnalInfoVc::countrySource(const QString& shown) const
{
    if (shown.isEmpty())
        return QString(QLatin1String(""));
    for (const QVariant& entry : countries) {
        const QString name = Values::string(entry.toMap().value(QStringLiteral("name")));
        if (name == shown || AppLocalizedString(name) == shown)
            return name;
    }
    if (AppLocalizedString(QStringLiteral("中国")) == shown)
        return QStringLiteral("中国");
    return shown;
}

void ToPersonnalInfoVc::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    if (country.isNull())
        country = QString(QLatin1String(""));
    setTitle(infoText("个人信息"));
    auto* saveItem = new BarButtonItem(infoText("保存"), BarButtonItem::Style::Plain,
                                       [this](BarButtonItem&) { save(); }, navigationItem());
    saveItem->setObjectName(QStringLiteral("infoSave"));
    saveItem->setTintColor(QColor(0, 175, 240));
    saveItem->setFont(Fonts::systemFont(16));
    navigationItem()->setRightBarButtonItem(saveItem);

    const TOAccountModel me = TOAccountModel::myself();
    Name = infoValue(me.name);
    Gender = sexToSave(me.sex);
    Province = infoValue(me.province);
    City = infoValue(me.city);
    County = infoValue(me.district);
    Sign = infoValue(me.sign);
    NickName = infoValue(me.nickName);
    Mobile = infoValue(me.mobile);
    Country = countrySource(infoValue(me.country));

    // 35 above the view: the first group's top gap is hidden.
    m_tableView = new TableView(QRectF(0, -35, Screen::bounds().width(), Screen::bounds().height()),
                                TableViewStyle::Grouped, view());
    m_tableView->setObjectName(QStringLiteral("infoTable"));
    Geometry::setBackgroundColor(m_tableView, QColor(243, 246, 247));
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setShowsVerticalScrollIndicator(false);
    auto* footer = new View;
    Geometry::setFrame(footer, QRectF());
    footer->setBackgroundColor(Qt::white);
    m_tableView->setTableFooterView(footer);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("UIKeyboardWillShowNotification"),
                       [this](const Notification& n) { keyboardWillShow(n); });
    center.addObserver(this, QStringLiteral("UIKeyboardWillHideNotification"),
                       [this](const Notification& n) { keyboardWillHide(n); });
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false, true);
}

void ToPersonnalInfoVc::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    requestCountries();
}

void ToPersonnalInfoVc::requestCountries()
{
    QPointer<ToPersonnalInfoVc> self(this);
    TOBusinessManager::POST(
        QStringLiteral("/chat/getLocationsInfo"), {}, {},
        [self](HttpOperation&, const QVariant& reply) {
            if (!self || TOBusinessManager::replyCode(reply) != 1)
                return;
            const QVariant data = reply.toMap().value(QStringLiteral("data"));
            if (data.typeId() == QMetaType::QVariantList)
                self->countries = data.toList();
        },
        [](HttpOperation&, const HttpError&) {
            TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("网络连接失败")));
        });
}

bool ToPersonnalInfoVc::showsRegionRow() const
{
    return Country.isEmpty() || Country == QStringLiteral("中国");
}

int ToPersonnalInfoVc::numberOfSectionsInTableView(TableView*)
{
    return 4;
}

int ToPersonnalInfoVc::tableViewNumberOfRowsInSection(TableView*, int section)
{
    switch (section) {
    case 0:
        return 1;
    case 1:
    case 2:
        return 2;
    case 3:
        return showsRegionRow() ? 3 : 2;
    default:
        return 0;
    }
}

double ToPersonnalInfoVc::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    return indexPath.section == 0 ? kInfoAvatarRowHeight : kInfoRowHeight;
}

double ToPersonnalInfoVc::tableViewHeightForHeaderInSection(TableView*, int)
{
    return 0;
}

double ToPersonnalInfoVc::tableViewHeightForFooterInSection(TableView*, int)
{
    return 10;
}

void ToPersonnalInfoVc::tableViewWillDisplayCellForRowAtIndexPath(TableView*, TableViewCell* cell, const IndexPath&)
{
    cell->setSeparatorInset(QMarginsF(10, 0, 0, 0));
    cell->setLayoutMargins(QMarginsF(10, 0, 0, 0));
}

TableViewCell* ToPersonnalInfoVc::tableViewCellForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    const int section = indexPath.section;
    const int row = indexPath.row;
    if (section == 0) {
        auto* cell = new TableViewCell(TableViewCellStyle::Default, QStringLiteral("infoAvatarCell"));
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        Geometry::setBackgroundColor(cell, Qt::white);
        const QRectF frame((Screen::kWidth - kInfoAvatarSide) / 2, (kInfoAvatarRowHeight - kInfoAvatarSide) / 2, kInfoAvatarSide,
                           kInfoAvatarSide);
        auto* avatar = new ImageView(cell->contentView());
        avatar->setObjectName(QStringLiteral("infoAvatar"));
        avatar->setContentMode(ContentMode::ScaleAspectFill);
        avatar->setCornerRadius(kInfoAvatarSide / 2);
        avatar->setClipsToBounds(true);
        Geometry::setFrame(avatar, frame);
        if (!iconImage.isNull())
            avatar->setImage(iconImage);
        else
            avatar->setImageWithURL(QUrl(TOAccountModel::myself().headUrl),
                                    Images::named(QStringLiteral("my_placeholder_image")));
        auto* button = new Button(ButtonType::Custom, cell->contentView());
        button->setObjectName(QStringLiteral("infoAvatarButton"));
        Geometry::setFrame(button, frame);
        button->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { getIconBtnClick(); }, this);
        auto* badge = new ImageView(Images::named(QStringLiteral("photo_camera1")), cell->contentView());
        Geometry::setFrame(badge, QRectF(frame.right() - kInfoBadgeSide, frame.bottom() + 7 - kInfoBadgeSide,
                                         kInfoBadgeSide, kInfoBadgeSide));
        return cell;
    }
    const bool signRow = section == 3 && row == (showsRegionRow() ? 2 : 1);
    if ((section == 1 && row == 1) || signRow) {
        const bool nick = !signRow;
        auto* cell = new ToPersonnalInfoNormalCell(TableViewCellStyle::Default,
                                                   nick ? QStringLiteral("infoNickCell") : QStringLiteral("infoSignCell"));
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->textLabel()->setText(infoText(nick ? "昵称" : "个性签名"));
        cell->textLabel()->setFont(Fonts::systemFont(15));
        TextField* field = cell->textF();
        field->setObjectName(nick ? QStringLiteral("infoNickName") : QStringLiteral("infoSign"));
        Geometry::setTag(field, nick ? kNickNameTag : kSignTag);
        field->setPlaceholder(infoText(nick ? "请输入昵称" : "请输入个性签名"));
        field->setText(nick ? NickName : Sign);
        field->setDelegate(this);
        QPointer<ToPersonnalInfoVc> self(this);
        if (nick) {
            m_nickField = field;
            cell->setBacktextBlock([self](const QString& text) {
                if (self)
                    self->NickName = text;
            });
        } else {
            m_signField = field;
            cell->setBacktextBlock([self](const QString& text) {
                if (self)
                    self->Sign = text;
            });
        }
        return cell;
    }
    if (section == 1)
        return infoValueCell(infoText("用户名"), TOAccountModel::myself().account, true);
    if (section == 2 && row == 0)
        return infoValueCell(infoText("手机号"), Mobile, true);
    if (section == 2)
        return infoValueCell(infoText("性别"), Gender.isEmpty() ? QString() : AppLocalizedString(Gender), false);
    if (row == 0)
        return infoValueCell(infoText("国家"), Country.isEmpty() ? QString() : AppLocalizedString(Country), true);
    // The "not chosen" markers are cleared in the fields themselves, so a save sends them empty.
    for (QString* part : {&Province, &City})
        if (*part == QStringLiteral("未选择") || *part == QStringLiteral("未填写"))
            *part = QString(QLatin1String(""));
    return infoValueCell(infoText("地区"), Province + City, true);
}

void ToPersonnalInfoVc::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    const int section = indexPath.section;
    const int row = indexPath.row;
    if (section == 3 && row > 0 && Country.isEmpty()) {
        showText(QStringLiteral("请选择国家"));
        return;
    }
    if (section == 2 && row == 1) {
        auto* chooser = new TOSelectSexViewController;
        chooser->setSexString(Gender.isEmpty() ? QString() : AppLocalizedString(Gender));
        QPointer<ToPersonnalInfoVc> self(this);
        chooser->setSexBlock([self](const QString& code) {
            if (!self)
                return;
            if (code == QLatin1String("1"))
                self->Gender = QStringLiteral("男");
            else if (code == QLatin1String("0"))
                self->Gender = QStringLiteral("女");
            else
                return;
            self->m_tableView->reloadRowsAtIndexPaths({IndexPath::forRow(1, 2)});
        });
        pushViewController(chooser);
        return;
    }
    if (section == 3 && row == 0) {
        chooseCountryView();
        return;
    }
    if (section == 3 && row == 1 && showsRegionRow())
        addressPickerShowInView();
}

bool ToPersonnalInfoVc::textFieldShouldChangeCharacters(TextField& field, int location, int length,
                                                        const QString& replacement)
{
    Q_UNUSED(location);
    const int tag = Geometry::tag(&field);
    const qsizetype newLength = field.text().size() - length + replacement.size();
    if (newLength <= field.text().size())
        return true;  // shortening always works
    if (tag == kNickNameTag && newLength > kNickNameMax) {
        showText(QStringLiteral("昵称不能超过6位字符"));
        return false;
    }
    if (tag == kSignTag && newLength > kSignMax) {
        showText(QStringLiteral("个性签名不能超过12位字符"));
        return false;
    }
    return true;
}

bool ToPersonnalInfoVc::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

void ToPersonnalInfoVc::textFieldDidBeginEditing(TextField& field)
{
    m_textF = &field;
}

void ToPersonnalInfoVc::scrollViewWillBeginDragging(ScrollView*)
{
    Responder::endEditing(view(), true);
}

double ToPersonnalInfoVc::restingTop() const
{
    // Where the screen's view sits under the bars (64 on a phone with its status bar).
    if (auto* navigation = navigationController())
        return navigation->contentFrameFor(this).top();
    return 0;
}

void ToPersonnalInfoVc::keyboardWillShow(const Notification& notification)
{
    const int tag = m_textF ? Geometry::tag(m_textF) : 0;
    if (tag != kNickNameTag && tag != kSignTag)
        return;
    const double keyboard = notification.userInfo.value(QStringLiteral("UIKeyboardBoundsUserInfoKey")).toRectF().height();
    // Measured from the resting place: the nickname lifts the view 214 (to −150 under a 64-pt
    // bar area), the signature by the keyboard's height.
    const double top = restingTop();
    const double y = tag == kNickNameTag ? top - 214 : top - keyboard;
    const QRectF frame = Geometry::frame(view());
    Animation::animate(kInfoKeyboardMs, [this, frame, y] { Geometry::setFrame(view(), QRectF(QPointF(0, y), frame.size())); });
}

void ToPersonnalInfoVc::keyboardWillHide(const Notification&)
{
    const int tag = m_textF ? Geometry::tag(m_textF) : 0;
    if (tag != kNickNameTag && tag != kSignTag)
        return;
    const QRectF frame = Geometry::frame(view());
    const double top = restingTop();
    Animation::animate(kInfoKeyboardMs, [this, frame, top] { Geometry::setFrame(view(), QRectF(QPointF(0, top), frame.size())); });
}

bool ToPersonnalInfoVc::isCameraAvailable()
{
    return ProfileAvatarSource::isCameraAvailable();
}

bool ToPersonnalInfoVc::isFrontCameraAvailable()
{
    return ProfileAvatarSource::isFrontCameraAvailable();
}

bool ToPersonnalInfoVc::isRearCameraAvailable()
{
    return ProfileAvatarSource::isRearCameraAvailable();
}

bool ToPersonnalInfoVc::doesCameraSupportTakingPhotos()
{
    return ProfileAvatarSource::doesCameraSupportTakingPhotos();
}

bool ToPersonnalInfoVc::isPhotoLibraryAvailable()
{
    return ProfileAvatarSource::isPhotoLibraryAvailable();
}

bool ToPersonnalInfoVc::canUserPickPhotosFromPhotoLibrary()
{
    return ProfileAvatarSource::canUserPickPhotosFromPhotoLibrary();
}

bool ToPersonnalInfoVc::canUserPickVideosFromPhotoLibrary()
{
    return ProfileAvatarSource::canUserPickVideosFromPhotoLibrary();
}

bool ToPersonnalInfoVc::cameraSupportsMedia(const QString& paramMediaType, ImagePickerController::SourceType sourceType)
{
    return ProfileAvatarSource::cameraSupportsMedia(paramMediaType, sourceType == ImagePickerController::SourceType::Camera);
}

QImage ToPersonnalInfoVc::imageByScalingToMaxSize(const QImage& sourceImage)
{
    return ImageTOResize::imageByScalingToMaxSize(sourceImage, Screen::bounds().width());
}

QImage ToPersonnalInfoVc::imageByScalingAndCroppingForSourceImage(const QImage& sourceImage, const QSizeF& targetSize)
{
    return ImageTOResize::imageByScalingAndCroppingForSourceImage(sourceImage, targetSize);
}

void ToPersonnalInfoVc::chooseCountryView()
{
    Responder::endEditing(view());
    Window* key = Window::keyWindow();
    if (!key)
        return;
    auto* chooser = new ChooseCountryView(QRectF(QPointF(0, 0), Geometry::bounds(key).size()), key);
    chooser->setObjectName(QStringLiteral("countryChooser"));
    chooser->setCountryInfoArray(countries);
    QPointer<ToPersonnalInfoVc> self(this);
    chooser->setRetuenCountryBlock([self](const QString& chosen) {
        if (!self)
            return;
        self->Country = self->countrySource(chosen);
        if (self->Country.isEmpty() || self->Country == QStringLiteral("中国")) {
            self->Province = self->City = self->County = QString(QLatin1String(""));
        }
        Dispatch::asyncMain([self] {
            if (self)
                self->m_tableView->reloadData();
        });
    });
    chooser->show();
    chooser->raise();
}

void ToPersonnalInfoVc::addressPickerShowInView()
{
    const TOAccountModel me = TOAccountModel::myself();
    Province = infoValue(me.province);
    City = infoValue(me.city);
    // Cut at single blanks: an empty province stays an empty first name, not the city.
    const QStringList parts = QStringLiteral("%1 %2").arg(Province, City).split(QLatin1Char(' '));
    if (!m_regionPickerView) {
        QWidget* host = navigationController() ? navigationController()->view() : view();
        m_regionPickerView = new HXProvincialCitiesCountiesPickerview(Geometry::bounds(view()), host);
        QPointer<ToPersonnalInfoVc> self(this);
        m_regionPickerView->setCompletion([self](const QString& province, const QString& city, const QString& county) {
            if (!self)
                return;
            self->Province = province;
            self->City = city;
            self->County = county;
            self->m_tableView->reloadData();
        });
    }
    m_regionPickerView->showPickerWithProvinceName(parts.value(0), parts.value(1), parts.value(2));
}

void ToPersonnalInfoVc::showAlert(const QString& title, const QString& message)
{
    auto* alert = new AlertController(title, message, AlertController::Style::Alert);
    alert->addAction(infoText("确定"), AlertAction::Style::Default);
    presentViewController(alert, true);
}

void ToPersonnalInfoVc::getIconBtnClick()
{
    Responder::endEditing(view());
    ProfileAvatarSource::showSourceSheet(this, [this](int index) { chooseSource(index); });
}

void ToPersonnalInfoVc::chooseSource(int index)
{
    if (index != 0 && index != 1)
        return;
    ProfileAvatarSource::presentPicker(this, index, this, &m_picker, &m_imagePickerController);
}

void ToPersonnalInfoVc::imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original)
{
    ProfileAvatarSource::pushCropper(this, picker, original, this, false);
}

void ToPersonnalInfoVc::imagePickerDidCancel(ImagePickerController* picker)
{
    if (picker)
        picker->dismissViewController(true);
}

void ToPersonnalInfoVc::imageCropperDidFinished(ImageCropViewController*, const QImage& cropped)
{
    if (!cropped.isNull()) {
        iconImage = cropped;
        m_tableView->reloadRowsAtIndexPaths({IndexPath::forRow(0, 0)}, TableViewRowAnimation::None);
    }
    if (!m_picker)
        return;
    QPointer<ToPersonnalInfoVc> self(this);
    m_picker->dismissViewController(true, [self] {
        // The picker may have hidden the bars.
        Screen::main().setStatusBarHidden(false);
        if (self && self->navigationController())
            self->navigationController()->setNavigationBarHidden(false, true);
    });
}

void ToPersonnalInfoVc::imageCropperDidCancel(ImageCropViewController*)
{
    if (m_picker)
        m_picker->dismissViewController(true);
}

void ToPersonnalInfoVc::rightBarButtonItemAction(Button*)
{
    save();
}

void ToPersonnalInfoVc::save()
{
    Responder::endEditing(view());
    // An emptied text field is not reported: its last non-empty text is saved.
    if (Gender.isNull() || Sign.isNull() || NickName.isNull() || Country.isNull()) {
        showText(QStringLiteral("请补全个人信息"));
        return;
    }
    const Profile profile = profileToSave();
    QPointer<ToPersonnalInfoVc> self(this);
    if (iconImage.isNull()) {
        // The stored avatar is set again; a user who never had one has none to set (the server
        // refuses an empty address, which would stop every save).
        const QString stored = TOAccountModel::myself().headUrl;
        if (stored.isEmpty())
            saveProfile(profile, self);
        else
            setHead(stored, profile, self);
        return;
    }
    TOBusinessManager::upLoadImageWithImage(iconImage, [self, profile](int result, const QVariant& info) {
        const QString url = Values::string(info.toList().value(0));
        if (result != 1 || url.isEmpty()) {
            TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("设置失败")));
            return;
        }
        setHead(url, profile, self);
    });
}

void ToPersonnalInfoVc::setHead(const QString& url, const Profile& profile, const QPointer<ToPersonnalInfoVc>& screen)
{
    TOMyManager::uploadUserHeadImageWithheadUrl(url, StringExtension::acquireUserId(),
                                                [screen, url, profile](int headResult, const QVariant&) {
        if (headResult != 1) {
            TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("更换失败")));
            return;
        }
        TOSQDBAccountDataModel::sharedInstance().updataUserHeadUrl(url);
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("更换成功")));
        saveProfile(profile, screen);
    });
}

ToPersonnalInfoVc::Profile ToPersonnalInfoVc::profileToSave() const
{
    return {Country, City, Name, Province, Gender, Sign, NickName};
}

void ToPersonnalInfoVc::saveProfile(const Profile& profile, const QPointer<ToPersonnalInfoVc>& screen)
{
    TOMyManager::setUserInfoWithUserIdCountry(
        StringExtension::acquireUserId(), profile.country, profile.city, profile.name, profile.province, profile.gender,
        profile.sign, profile.nickName, [screen](int result, const QVariant& data) {
            if (result != 1 || data.typeId() != QMetaType::QVariantMap) {
                TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("保存失败")));
                return;
            }
            profileSaved(data.toMap(), screen);
        });
}

void ToPersonnalInfoVc::profileSaved(const QVariantMap& data, const QPointer<ToPersonnalInfoVc>& screen)
{
    const TOAccountModel model = SavedProfile::store(data);
    TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("保存成功")));
    NotificationCenter::defaultCenter().post(QStringLiteral("REFRESH_HEADIMAGE"));
    if (!screen || !screen->delegate)
        return;
    screen->delegate->toPersonnalInfoVcNameChangeWithSelf(screen, model);
    Dispatch::asyncMain([screen] {
        if (screen && screen->navigationController())
            screen->navigationController()->popViewController(true);
    });
}
