/*
 * Shows the signed-in user's profile as an editable table and sends the edits to the server.
 * viewDidLoad copies the stored account into text members; the editors, the sex chooser, the
 * region picker and the cropper write back into these or into iconImage through callbacks, and
 * reloadData redraws the rows from them. No edit is sent until rightBarButtonItemAction runs: it
 * starts the avatar upload, if a new picture was cropped, and the profile request without waiting
 * in between. The two share newHead, so either answer may come first. A successful profile save
 * stores the record, tells the delegate and then closes the screen.
 */
#include "profile/TOMyInfoViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/TOShowLoding.h"
#include "net/TOBusinessManager.h"
#include "platform/ui/controllers/Retained.h"
#include "profile/ProfileAvatarSource.h"
#include "profile/SavedProfile.h"
#include "profile/TOFirstMyInfoCell.h"
#include "profile/TOMyManager.h"
#include "profile/TONameViewController.h"
#include "profile/TOSafeCenterCell.h"
#include "profile/TOSecondMyInfoCell.h"
#include "profile/TOSelectSexViewController.h"
#include "profile/ToPersonnalInfoVc.h"
#include "storage/TOSQDBAccountDataModel.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QEvent>
#include <QUrl>

namespace {

constexpr double kNoFooter = 0.01;  // the smallest footer a table draws

QString myInfoText(const char* text)
{
    return AppLocalizedString(QString::fromUtf8(text));
}

// "%@ %@" of province and city cut at single spaces: an empty province stays an empty first
// part. Three names, the missing ones empty.
QStringList regionNames(const QString& province, const QString& city)
{
    // Empty parts are kept by split, which holds the positions: province "P" and city "C D" give
    // P, C, D, while an empty province with city "C" gives "" and "C" and is then padded with one
    // more empty name.
    QStringList parts = QStringLiteral("%1 %2").arg(province, city).split(QLatin1Char(' '));
    while (parts.size() < 3)
        parts.append(QString(QLatin1String("")));
    return parts.mid(0, 3);
}

}  // namespace

TOMyInfoViewController::TOMyInfoViewController(QObject* parent) : BaseViewController(parent)
{
    setObjectName(QStringLiteral("myInfoScreen"));
}

TOMyInfoViewController::~TOMyInfoViewController()
{
    // The picker is hosted by the navigation controller's view when there is one, so it could
    // outlive this screen's own view. The QPointer is null if the picker has already been
    // destroyed.
    if (m_regionPickerView)
        m_regionPickerView->deleteLater();
}

void TOMyInfoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(myInfoText("个人信息"));
    auto* back = new BarButtonItem(Images::named(QStringLiteral("new_return")), BarButtonItem::Style::Plain,
                                   [this](BarButtonItem&) { returnButtonOnClick(); }, navigationItem());
    back->setObjectName(QStringLiteral("myInfoBack"));
    navigationItem()->setLeftBarButtonItem(back);
    auto* save = new BarButtonItem(myInfoText("保存"), BarButtonItem::Style::Plain,
                                   [this](BarButtonItem&) { rightBarButtonItemAction(nullptr); }, navigationItem());
    save->setObjectName(QStringLiteral("myInfoSave"));
    save->setTintColor(Qt::black);
    save->setFont(Fonts::systemFont(16));
    navigationItem()->setRightBarButtonItem(save);

    // Null strings become empty ones because rightBarButtonItemAction refuses to save while a
    // field is null. An account without a city thus starts with City as "", which can be saved.
    const TOAccountModel me = TOAccountModel::myself();
    const QString empty(QLatin1String(""));
    Name = me.name.isNull() ? empty : me.name;
    // Gender holds the source form that the server gets, not the translated text; sexText
    // translates it for display.
    Gender = ToPersonnalInfoVc::sexToSave(me.sex);
    Province = me.province.isNull() ? empty : me.province;
    City = me.city.isNull() ? empty : me.city;
    // An empty stored signature is still a value to save.
    Sign = me.sign.isNull() ? empty : me.sign;

    m_tableView = new TableView(Geometry::bounds(view()), TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("myInfoTable"));
    Geometry::setBackgroundColor(m_tableView, QColor(235, 235, 235));
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setShowsVerticalScrollIndicator(false);
    auto* footer = new View;
    Geometry::setFrame(footer, QRectF());
    footer->setBackgroundColor(Qt::white);
    m_tableView->setTableFooterView(footer);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

int TOMyInfoViewController::numberOfSectionsInTableView(TableView*)
{
    return 2;
}

int TOMyInfoViewController::tableViewNumberOfRowsInSection(TableView*, int section)
{
    // Section 0 has avatar and name, section 1 has sex, region and signature. The heights, cells
    // and selection below test these positions directly, so a new row means changing them
    // together.
    return section == 0 ? 2 : 3;
}

double TOMyInfoViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    return indexPath.section == 0 && indexPath.row == 0 ? 87 : 55;
}

double TOMyInfoViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return 10;
}

double TOMyInfoViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return kNoFooter;
}

void TOMyInfoViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView*, TableViewCell* cell, const IndexPath&)
{
    cell->setSeparatorInset(QMarginsF(10, 0, 0, 0));
    cell->setLayoutMargins(QMarginsF(10, 0, 0, 0));
}

TableViewCell* TOMyInfoViewController::tableViewCellForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    if (indexPath.section == 0 && indexPath.row == 0) {
        auto* cell = new TOFirstMyInfoCell;
        ImageView* avatar = cell->iconImageView();
        // A freshly cropped picture wins over the stored address, so the user sees it before it is
        // uploaded.
        if (!iconImage.isNull())
            avatar->setImage(iconImage);
        else
            avatar->setImageWithURL(QUrl(TOAccountModel::myself().headUrl),
                                    Images::named(QStringLiteral("my_placeholder_image")));
        return cell;
    }
    if (indexPath.section == 0 || indexPath.row == 0) {
        auto* cell = new TOSafeCenterCell;
        const bool nameRow = indexPath.section == 0;
        QString content = Name;
        if (!nameRow)
            content = sexText();
        cell->setDataDict({{"name", myInfoText(nameRow ? "昵称" : "性别")}, {"content", content}});
        cell->cellUnderLineHidden(false);
        return cell;
    }
    auto* cell = new TOSecondMyInfoCell;
    const bool regionRow = indexPath.row == 1;
    QString content;
    // m_pickedRegionText stays null until the picker has been confirmed once, so isNull separates
    // a fresh pick from the stored province and city.
    if (regionRow)
        content = !m_pickedRegionText.isNull() ? m_pickedRegionText
                  : Province.isEmpty()           ? myInfoText("未填写")
                                                 : QStringLiteral("%1 %2").arg(Province, City);
    else
        content = Sign.isEmpty() ? myInfoText("未填写") : Sign;
    cell->setDataDict({{"name", myInfoText(regionRow ? "地区" : "个性签名")}, {"content", content}});
    cell->cellUnderLineHidden(!regionRow);
    cell->arrowImageView()->setHidden(true);
    cell->plaseSetLable()->setHidden(true);
    return cell;
}

void TOMyInfoViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    // The editors' callbacks may run after this screen has been destroyed; the QPointer then reads
    // null and they do nothing.
    QPointer<TOMyInfoViewController> self(this);
    if (indexPath.section == 0 && indexPath.row == 0) {
        ProfileAvatarSource::showSourceSheet(this, [this](int index) { chooseSource(index); });
        return;
    }
    if (indexPath.section == 1 && indexPath.row == 0) {
        auto* chooser = new TOSelectSexViewController;
        chooser->setSexString(sexText());
        // The chooser answers with a code: "1" becomes 男 and "0" becomes 女. Another value leaves
        // Gender as it was.
        chooser->setSexBlock([self](const QString& code) {
            if (!self || (code != QLatin1String("1") && code != QLatin1String("0")))
                return;
            self->Gender = code == QLatin1String("1") ? QStringLiteral("男") : QStringLiteral("女");
            self->m_tableView->reloadData();
        });
        pushViewController(chooser);
        return;
    }
    if (indexPath.section == 1 && indexPath.row == 1) {
        addressPickerShowInView();
        return;
    }
    const bool nameRow = indexPath.section == 0;
    auto* editor = new TONameViewController;
    editor->viewType = nameRow ? QStringLiteral("name") : QStringLiteral("sign");
    // The signature editor starts empty while the stored signature is.
    editor->name = nameRow ? Name : TOAccountModel::myself().sign.isEmpty() ? QString(QLatin1String("")) : Sign;
    // One callback serves both editors: nameRow is captured by value and selects whether the text
    // lands in Name or Sign. The change stays in memory until it is saved.
    editor->changeNameBlock = [self, nameRow](const QString& text) {
        if (!self)
            return;
        (nameRow ? self->Name : self->Sign) = text;
        self->m_tableView->reloadData();
    };
    pushViewController(editor);
}

QString TOMyInfoViewController::sexText() const
{
    // Compares the untranslated values, so the test holds in any UI language. An empty or unknown
    // Gender gets the prompt to choose.
    if (Gender == QStringLiteral("男") || Gender == QStringLiteral("女"))
        return AppLocalizedString(Gender);
    return myInfoText("请设置");
}

void TOMyInfoViewController::addressPickerShowInView()
{
    const TOAccountModel me = TOAccountModel::myself();
    Province = me.province.isNull() ? QString(QLatin1String("")) : me.province;
    City = me.city.isNull() ? QString(QLatin1String("")) : me.city;
    const QStringList parts = regionNames(Province, City);
    if (!m_regionPickerView) {
        QWidget* host = navigationController() ? navigationController()->view() : view();
        m_regionPickerView = new HXProvincialCitiesCountiesPickerview(Geometry::bounds(view()), host);
        QPointer<TOMyInfoViewController> self(this);
        m_regionPickerView->setCompletion([self](const QString& province, const QString& city, const QString& county) {
            if (!self)
                return;
            self->Province = province;
            self->City = city;
            self->County = county;
            self->m_pickedRegionText = QStringLiteral("  %1 %2 %3").arg(province, city, county);
            self->m_tableView->reloadData();
        });
        m_regionPickerView->installEventFilter(this);
    }
    // The table stands still while the picker is up; it scrolls again when the picker goes,
    // confirmed or cancelled.
    m_tableView->setScrollEnabled(false);
    m_regionPickerView->showPickerWithProvinceName(parts.value(0), parts.value(1), parts.value(2));
}

bool TOMyInfoViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends Hide however the picker is hidden, so scrolling is restored in one place. The event
    // is passed on to the base class and not swallowed here.
    if (watched == m_regionPickerView && event->type() == QEvent::Hide && m_tableView)
        m_tableView->setScrollEnabled(true);
    return BaseViewController::eventFilter(watched, event);
}

void TOMyInfoViewController::chooseSource(int index)
{
    // Passes the addresses of both picker pointers for the helper to fill; the cropper callbacks
    // later dismiss whatever m_picker holds.
    ProfileAvatarSource::presentPicker(this, index, this, &m_picker, &m_imagePickerController);
}

void TOMyInfoViewController::imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original)
{
    ProfileAvatarSource::pushCropper(this, picker, original, this, false);
}

void TOMyInfoViewController::imagePickerDidCancel(ImagePickerController* picker)
{
    if (picker)
        picker->dismissViewController(true);
}

void TOMyInfoViewController::imageCropperDidFinished(ImageCropViewController*, const QImage& edited)
{
    // A null result keeps the earlier picture, yet the picker is still dismissed below.
    if (!edited.isNull()) {
        iconImage = edited;
        m_tableView->reloadData();
    }
    if (m_picker)
        m_picker->dismissViewController(true);
}

void TOMyInfoViewController::imageCropperDidCancel(ImageCropViewController*)
{
    if (m_picker)
        m_picker->dismissViewController(true);
}

void TOMyInfoViewController::returnButtonOnClick()
{
    popViewController();
}

void TOMyInfoViewController::popViewController()
{
    if (nameValueBlack)
        nameValueBlack(Name);
    BaseViewController::popViewController();
}

void TOMyInfoViewController::rightBarButtonItemAction(Button*)
{
    // Tests for null and not for empty: a cleared signature or an unset city is a valid value to
    // send.
    if (Name.isNull() || Gender.isNull() || Province.isNull() || City.isNull() || Sign.isNull())
        return;
    // The replies are answered even when the screen has gone meanwhile: the stores and the
    // notice follow what the server accepted. The avatar and the profile are saved side by side;
    // the profile's answer may name the avatar the server had before, and must not undo the new one.
    const auto newHead = std::make_shared<QString>();
    // newHead has shared ownership because both callbacks may run after this method has returned:
    // the avatar's answer fills it and the profile's answer reads it.
    if (!iconImage.isNull()) {
        // Two requests in a row: the first uploads the picture and returns its address, the second
        // makes that address the user's avatar. A failure of the first shows a notice and skips
        // the second.
        TOBusinessManager::upLoadImageWithImage(iconImage, [newHead](int result, const QVariant& info) {
            const QString url = Values::string(info.toList().value(0));
            if (result != 1 || url.isEmpty()) {
                TOShowLoding::sharedInstance().showText(myInfoText("设置失败"));
                return;
            }
            TOMyManager::uploadUserHeadImageWithheadUrl(url, StringExtension::acquireUserId(),
                                                        [url, newHead](int headResult, const QVariant&) {
                if (headResult != 1) {
                    TOShowLoding::sharedInstance().showText(myInfoText("更换失败"));
                    return;
                }
                *newHead = url;
                TOShowLoding::sharedInstance().showText(myInfoText("更换成功"));
                TOSQDBAccountDataModel::sharedInstance().updataUserHeadUrl(url);
                UserDefaults& defaults = UserDefaults::standard();
                // The dictionary is a copy, so it must be written back after the insert. When no
                // record is stored, none is created, as it would hold nothing but the address.
                QVariantMap myInfo = defaults.dictionaryForKey(QStringLiteral("myInfo"));
                if (!myInfo.isEmpty()) {
                    myInfo.insert(QStringLiteral("headUrl"), url);
                    defaults.setObject(myInfo, QStringLiteral("myInfo"));
                }
                // Posted after the stores are updated, so observers that read them find the new
                // address.
                NotificationCenter::defaultCenter().post(QStringLiteral("REFRESH_HEADIMAGE"));
            });
        });
    }
    saveProfile(newHead);
}

void TOMyInfoViewController::saveProfile(const std::shared_ptr<const QString>& newHead)
{
    Retained self(this);
    // City, name, province, sex and signature are plain strings, so the compiler will not notice a
    // swapped order.
    TOMyManager::setUserInfoWithUserId(StringExtension::acquireUserId(), City, Name, Province, Gender, Sign,
                                       [self, newHead](int result, const QVariant& data) {
        // A success code without a map counts as a failure, since there would be no record to
        // store.
        if (result != 1 || data.typeId() != QMetaType::QVariantMap) {
            TOShowLoding::sharedInstance().showText(myInfoText("保存失败"));
            return;
        }
        QVariantMap saved = data.toMap();
        // If the avatar was accepted first, its address replaces the one in this answer. If it is
        // accepted later, newHead is still empty here and the avatar's own callback updates the
        // stores afterwards.
        if (!newHead->isEmpty())
            saved.insert(QStringLiteral("headUrl"), *newHead);
        const TOAccountModel model = SavedProfile::store(saved);
        TOShowLoding::sharedInstance().showText(myInfoText("保存成功"));
        if (!self || !self->delegate)
            return;
        self->delegate->nameChangeWithSelf(self.get(), model);
        // The pop is queued on the main thread, so the delegate call finishes first; self and its
        // navigation controller are checked again because either may be gone by then. It goes
        // straight to the navigation controller, past this class's popViewController with its
        // nameValueBlack call.
        Dispatch::asyncMain([self] {
            if (self && self->navigationController())
                self->navigationController()->popViewController(true);
        });
    });
}
