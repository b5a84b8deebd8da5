/*
 * Shows three fixed rows and keeps their choices in the user defaults, where a missing key means
 * the default: the standard background, or sound on. Tapping the first row removes the picture
 * key. Tapping the second opens a sheet whose answer leads through chooseSource to a picker, then
 * to the crop screen, and back to imageCropperDidFinished, which stores the result through
 * cropFinished before closing the picker. The third row carries a single switch that moves between
 * reused cells and is placed again whenever its host is resized.
 */
#include "discover/BRShakeSetingViewController.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "platform/foundation/UserDefaults.h"
#include "profile/ProfileAvatarSource.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/text/Label.h"
#include "storage/BRFileLocationHelper.h"

#include <QBuffer>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

const QString kSetingImageKey = QStringLiteral("Shake_Image_Path");
const QString kSetingVoiceKey = QStringLiteral("shake_voice");

}  // namespace

BRShakeSetingViewController::BRShakeSetingViewController(QObject* parent) : BaseTableViewController(parent) {}

void BRShakeSetingViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("摇一摇设置")));
    tableView()->setObjectName(QStringLiteral("shakeSettingsTable"));
    tableView()->reloadData();
}

int BRShakeSetingViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return 3;
}

double BRShakeSetingViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return 10;
}

double BRShakeSetingViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return 5;
}

QWidget* BRShakeSetingViewController::tableViewViewForHeaderInSection(TableView*, int)
{
    return new QWidget;
}

QWidget* BRShakeSetingViewController::tableViewViewForFooterInSection(TableView*, int)
{
    return new QWidget;
}

TableViewCell* BRShakeSetingViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                           const IndexPath& indexPath)
{
    // The three rows share one reuse identifier, so a cell can come back for a different row than
    // before. Title and switch are therefore set on every call, not just when the cell is made.
    TableViewCell* cell = tableView->dequeueReusableCell(QStringLiteral("cellID"));
    if (!cell) {
        cell = new TableViewCell(TableViewCellStyle::Default, QStringLiteral("cellID"));
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    }
    static const char* const kTitles[] = {"使用默认背景图片", "自定义背景图片", "音效"};
    // Clamping keeps the index inside kTitles: row 5 would read as 2 and row -1 as 0.
    const int row = std::clamp(indexPath.row, 0, 2);
    cell->textLabel()->setText(AppLocalizedString(QString::fromUtf8(kTitles[row])));
    if (row == 2) {
        // One switch serves the whole screen and is made when the sound row is first asked for.
        // Passing this as the last argument ties the handler to the controller.
        if (!m_soundSwitch) {
            m_soundSwitch = new Switch;
            m_soundSwitch->setObjectName(QStringLiteral("shakeSoundSwitch"));
            m_soundSwitch->setOnTintColor(QColor(0, 175, 240));
            m_soundSwitch->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { onSwithClick(m_soundSwitch); },
                                     this);
        }
        // When the sound row lands in another cell, the resize filter moves along with the switch.
        // Left on the old content view, it would go on sending that view's events here.
        if (m_soundSwitch->parentWidget() != cell->contentView()) {
            if (QWidget* old = m_soundSwitch->parentWidget())
                old->removeEventFilter(this);
            m_soundSwitch->setParent(cell->contentView());
            cell->contentView()->installEventFilter(this);
        }
        placeSoundSwitch();
        // The state is read from the defaults each time: no "shake_voice" entry turns the switch
        // on, and an entry with any value turns it off.
        m_soundSwitch->setOn(!UserDefaults::standard().contains(kSetingVoiceKey));
        m_soundSwitch->show();
    } else if (m_soundSwitch && m_soundSwitch->parentWidget() == cell->contentView()) {
        // This cell showed the sound row earlier and now serves a title row, so the switch it
        // still holds must not be seen.
        m_soundSwitch->hide();
    }
    return cell;
}

void BRShakeSetingViewController::placeSoundSwitch()
{
    QWidget* content = m_soundSwitch ? m_soundSwitch->parentWidget() : nullptr;
    if (!content)
        return;
    const double width = m_soundSwitch->sizeHint().width();
    // In a content view 320 wide and 44 high, a switch 51 wide gets x = 320 - 12 - 51 = 257, y = 6
    // and height 32. Below a height of 12 the result is held at 0 instead of going negative.
    Geometry::setFrame(m_soundSwitch,
                       QRectF(content->width() - 12 - width, 6, width, std::max(0.0, content->height() - 12.0)));
}

bool BRShakeSetingViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The content view can change size after the cell has been filled, and the frame is computed
    // from that size, so it is worked out again here. The event is still passed on to the base
    // class.
    if (event->type() == QEvent::Resize && m_soundSwitch && watched == m_soundSwitch->parentWidget())
        placeSoundSwitch();
    return BaseTableViewController::eventFilter(watched, event);
}

void BRShakeSetingViewController::onSwithClick(Switch* sender)
{
    if (!sender)
        return;
    // On removes the entry and off writes it, the reverse of the usual stored flag. The key's own
    // name serves as the value, since only its presence is tested here.
    if (sender->isOn())
        UserDefaults::standard().removeObjectForKey(kSetingVoiceKey);
    else
        UserDefaults::standard().setString(kSetingVoiceKey, kSetingVoiceKey);
}

void BRShakeSetingViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    if (indexPath.row == 0) {
        UserDefaults::standard().removeObjectForKey(kSetingImageKey);
        TOShowLoding::sharedInstance().showMessage(AppLocalizedString(QStringLiteral("已恢复默认背景图")));
        return;
    }
    // A tap on the sound row does nothing; only the switch itself changes the setting.
    if (indexPath.row != 1)
        return;
    auto* sheet = new AlertController(QString(), QString(), AlertController::Style::ActionSheet);
    // The zero timer lets the sheet's handler return before a picker is presented. With this as
    // its context, the call is dropped if the controller is destroyed first.
    sheet->addAction(AppLocalizedString(QStringLiteral("拍照")), AlertAction::Style::Default,
                     [this](AlertAction&) { QTimer::singleShot(0, this, [this] { chooseSource(0); }); });
    sheet->addAction(AppLocalizedString(QStringLiteral("从相册中选择")), AlertAction::Style::Default,
                     [this](AlertAction&) { QTimer::singleShot(0, this, [this] { chooseSource(1); }); });
    sheet->addAction(AppLocalizedString(QStringLiteral("取消")), AlertAction::Style::Cancel);
    presentViewController(sheet, true);
}

void BRShakeSetingViewController::chooseSource(int index)
{
    // The helper gets the addresses of both picker pointers because nothing in this class assigns
    // them directly. m_picker is what the crop callbacks later dismiss.
    ProfileAvatarSource::presentPicker(this, index, this, &m_picker, &m_imagePickerController);
}

ImagePickerController* BRShakeSetingViewController::imagePickerController()
{
    return ProfileAvatarSource::reusablePicker(this, this, &m_imagePickerController);
}

void BRShakeSetingViewController::imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original)
{
    ProfileAvatarSource::pushCropper(this, picker, original, this, false);
}

void BRShakeSetingViewController::imagePickerDidCancel(ImagePickerController* picker)
{
    if (picker)
        picker->dismissViewController(true);
}

void BRShakeSetingViewController::imageCropperDidFinished(ImageCropViewController*, const QImage& edited)
{
    // The picture is stored before the picker closes, and the outcome is captured by value because
    // done may run after this method has returned. A failed store closes the picker with no
    // message.
    const bool stored = cropFinished(edited);
    auto done = [stored] {
        if (stored)
            TOShowLoding::sharedInstance().showMessage(QStringLiteral("设置成功"));
    };
    // m_picker is a QPointer, so it reads as null once the picker is gone; the message is then
    // shown straight away.
    if (m_picker)
        m_picker->dismissViewController(true, done);
    else
        done();
}

void BRShakeSetingViewController::imageCropperDidCancel(ImageCropViewController*)
{
    if (m_picker)
        m_picker->dismissViewController(true);
}

bool BRShakeSetingViewController::cropFinished(const QImage& picture)
{
    if (picture.isNull())
        return false;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) {
        // A failed PNG attempt may leave bytes behind and the write position advanced. Both are
        // reset so that the JPEG data starts at offset 0.
        data.clear();
        buffer.seek(0);
        picture.save(&buffer, "JPEG", 100);
    }
    // The name is the time in seconds with six decimals: 1700000000123 ms gives
    // "1700000000.123000.jpg".
    const QString name = QString::asprintf("%lf.jpg", QDateTime::currentMSecsSinceEpoch() / 1000.0);
    QFile file(BRFileLocationHelper::pathUserSettingImage(name));
    // A picture that could not be written is not named: the screen keeps its last background.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return false;
    file.close();
    // The value comes first and the key second. This runs only after the whole file has been
    // written, and only the name is kept, so the folder must be added again when reading.
    UserDefaults::standard().setString(name, kSetingImageKey);
    return true;
}

void BRShakeSetingViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                                            const IndexPath& indexPath)
{
    BaseTableViewController::tableViewWillDisplayCellForRowAtIndexPath(tableView, cell, indexPath);
    // Set after the base class call, so these margins stand over any it applies.
    if (cell)
        cell->setLayoutMargins(QMarginsF(15, 0, 15, 0));
}
