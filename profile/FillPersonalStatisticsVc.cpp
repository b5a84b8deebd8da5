/*
 * Lays out the profile form and collects what the user picks into the public fields of the screen.
 * A picture travels from the source sheet through chooseSource to a picker, then to a crop screen
 * pushed on that picker, and imageCropperDidFinished stores the result in iconImage. The sex sheet
 * and the country chooser sit on the key window instead of the screen's own view, so they need
 * care when the screen goes first. Choosing "中国" leads on to the region picker, which rewrites the
 * country row. creatUI must have run before these handlers, because they write to the labels and
 * the button it makes.
 */
#include "profile/FillPersonalStatisticsVc.h"

#include "login/ChooseCountryView.h"
#include "login/RCUnderlineTextField.h"
#include "login/TOCountryGroupModel.h"
#include "net/TOAccountModel.h"
#include "places/HXProvincialCitiesCountiesPickerview.h"
#include "profile/ProfileAvatarSource.h"

#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageCache.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QUrl>

namespace {

const QColor kFillRowColor(243, 246, 247);
const QColor kFillHintColor(180, 180, 180);
// Margin left and right of the rows: a 375 point wide view gives rows of 375 - 58 = 317 points.
constexpr double kFillSide = 29;
constexpr double kFillRowHeight = 48;

// A rounded grey row with a hint label 15 points in, and a tap.
Label* fillMakeRow(QWidget* parent, const QRectF& frame, const QString& name, const QString& hint,
                   std::function<void()> tapped)
{
    auto* row = new View(frame, parent);
    row->setObjectName(name);
    row->setBackgroundColor(kFillRowColor);
    // Half the row height gives fully round ends. The radius comes from the constant and not from
    // the frame, so callers must pass a frame of that height.
    Geometry::setCornerRadius(row, kFillRowHeight / 2);
    auto* label = new Label(row);
    // The label's object name derives from the row's, for example "fillSexRow" gives
    // "fillSexRowLabel".
    label->setObjectName(name + QStringLiteral("Label"));
    label->setText(hint);
    label->setTextColor(kFillHintColor);
    label->setFont(Fonts::systemFont(14));
    Geometry::setFrame(label, QRectF(15, 0, frame.width() - 30, frame.height()));
    new TapGesture(row, [tapped = std::move(tapped)](GestureRecognizer&) { tapped(); });
    // The label is handed back, not the row, because the caller later replaces the hint with the
    // chosen value.
    return label;
}

}  // namespace

FillPersonalStatisticsVc::FillPersonalStatisticsVc(QObject* parent) : BaseViewController(parent)
{
    setObjectName(QStringLiteral("fillProfileScreen"));
}

FillPersonalStatisticsVc::~FillPersonalStatisticsVc()
{
    // The sheet is a child of the key window, so it is not destroyed with this screen's view, and
    // its buttons call back into this object. The QPointer is null when the sheet has already been
    // deleted.
    if (m_sexView)
        m_sexView->deleteLater();
}

void FillPersonalStatisticsVc::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("完善个人资料"));
    Geometry::setBackgroundColor(view(), Qt::white);
    auto* skip = new Button(ButtonType::Custom);
    skip->setObjectName(QStringLiteral("fillSkip"));
    skip->setTitle(QStringLiteral("跳过"));
    skip->setTitleColor(QColor(0, 175, 240));
    skip->setFont(Fonts::systemFont(15));
    // Sizing comes after the title and font, since both decide how wide the button gets.
    skip->sizeToFit();
    skip->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { jumpClick(); }, this);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(skip, navigationItem()));
}

void FillPersonalStatisticsVc::creatUI()
{
    // A second call would lay another set of controls over the first and move the member pointers
    // to the new ones.
    if (m_built)
        return;
    m_built = true;
    QWidget* root = view();
    // Falls back to 375 points when the view has no width yet. Every frame below is worked out
    // once from this value and is not recomputed here when the view changes size.
    const double width = Geometry::bounds(root).width() > 0 ? Geometry::bounds(root).width() : 375;

    m_headerImageBtn = new Button(ButtonType::Custom, root);
    m_headerImageBtn->setObjectName(QStringLiteral("fillAvatar"));
    // Centred: with a width of 375 the avatar starts at x 142.5 and spans y 30 to 120. The rows
    // below take their position from its bottom edge.
    const QRectF avatar((width - 90) / 2, 30, 90, 90);
    Geometry::setFrame(m_headerImageBtn, avatar);
    // Shown first, so the button has a picture while the account's own one loads, and keeps it if
    // there is no address or the load yields nothing.
    const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));
    m_headerImageBtn->setImage(placeholder);
    const QUrl head(TOAccountModel::myself().headUrl);
    if (head.isValid() && !head.isEmpty()) {
        QPointer<FillPersonalStatisticsVc> self(this);
        ImageCache::sharedInstance().loadImage(head, [self](const QImage& image, const QString&) {
            // The load can end after the screen has gone, or after the user has cropped a new
            // picture, which a late download must not cover. The loaded picture goes to the button
            // only, so iconImage stays null until the user picks one.
            if (self && !image.isNull() && self->iconImage.isNull())
                self->m_headerImageBtn->setImage(image);
        }, this);
    }
    m_headerImageBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { getIconBtnClick(); }, this);

    auto* badge = new ImageView(Images::named(QStringLiteral("photo_camera1")), root);
    badge->setObjectName(QStringLiteral("fillCameraBadge"));
    // Takes the touches on it, so the avatar under its corner is not pressed; it has no action.
    badge->setUserInteractionEnabled(true);
    // Lines up with the avatar's right edge and hangs 7 points below it: for an avatar ending at
    // (232.5, 120) the badge starts at (204.5, 99) and ends at y 127.
    Geometry::setFrame(badge, QRectF(avatar.right() - 28, avatar.bottom() + 7 - 28, 28, 28));

    m_nameField = new RCUnderlineTextField(root);
    m_nameField->setObjectName(QStringLiteral("fillName"));
    Geometry::setBackgroundColor(m_nameField, kFillRowColor);
    m_nameField->setPlaceholder(QStringLiteral("默认昵称为用户名（2-10位字符"));
    m_nameField->setTextColor(kFillHintColor);
    m_nameField->setFont(Fonts::systemFont(14));
    // Makes the return key reach textFieldShouldReturn, which ends editing.
    m_nameField->setDelegate(this);
    const QRectF nameFrame(kFillSide, avatar.bottom() + 25, width - 2 * kFillSide, kFillRowHeight);
    Geometry::setFrame(m_nameField, nameFrame);
    Geometry::setCornerRadius(m_nameField, kFillRowHeight / 2);

    // Each row is the one above moved down by 48 + 15 = 63 points: the name row starts at y 145,
    // sex at 208, country at 271, and the prompt follows at 339.
    const QRectF sexFrame = nameFrame.translated(0, kFillRowHeight + 15);
    m_sexL = fillMakeRow(root, sexFrame, QStringLiteral("fillSexRow"), QStringLiteral("请选择你的性别"),
                         [this] { chooseSextap(); });
    const QRectF countryFrame = sexFrame.translated(0, kFillRowHeight + 15);
    m_countryL = fillMakeRow(root, countryFrame, QStringLiteral("fillCountryRow"), QStringLiteral("请选择您所在的国家"),
                             [this] { chooseCountrytap(); });

    auto* prompt = new Label(root);
    prompt->setObjectName(QStringLiteral("fillPrompt"));
    prompt->setText(QStringLiteral("完善你的资料，让更多朋友认识你"));
    prompt->setFont(Fonts::systemFont(14));
    prompt->setTextColor(QColor(193, 193, 193));
    prompt->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(prompt, QRectF(0, countryFrame.bottom() + 20, width, 20));

    // Created disabled and without a place of its own; nothing enables it.
    m_toChatButton = new Button(ButtonType::Custom, root);
    m_toChatButton->setObjectName(QStringLiteral("fillToChat"));
    m_toChatButton->setTitle(QStringLiteral("开始聊天"));
    m_toChatButton->setTitleColor(Qt::white);
    m_toChatButton->setFont(Fonts::systemFont(14));
    Geometry::setBackgroundColor(m_toChatButton, QColor(155, 223, 248));
    m_toChatButton->setEnabled(false);
    Geometry::setFrame(m_toChatButton, QRectF());
    m_toChatButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { toChatClick(); }, this);
}

bool FillPersonalStatisticsVc::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

void FillPersonalStatisticsVc::getIconBtnClick()
{
    // Ends name editing first, so that the keyboard does not stay up with the sheet.
    Responder::endEditing(view());
    // The index is 0 for the camera and 1 for the album. Cancelling the sheet makes no call.
    ProfileAvatarSource::showSourceSheet(this, [this](int index) { chooseSource(index); });
}

void FillPersonalStatisticsVc::chooseSource(int index)
{
    // Hands over the addresses of the two picker members, which are filled in later from the main
    // queue and not before this call returns. They belong to this screen, and the helper checks
    // that the screen still exists before it writes to them.
    ProfileAvatarSource::presentPicker(this, index, this, &m_picker, &m_imagePickerController);
}

void FillPersonalStatisticsVc::imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original)
{
    // The crop screen goes on top of the picker, so the picker stays presented until cropping
    // finishes or is cancelled.
    ProfileAvatarSource::pushCropper(this, picker, original, this, true);
}

void FillPersonalStatisticsVc::imagePickerDidCancel(ImagePickerController* picker)
{
    if (picker)
        picker->dismissViewController(true);
}

void FillPersonalStatisticsVc::imageCropperDidFinished(ImageCropViewController*, const QImage& edited)
{
    // A null result keeps the earlier picture, yet the picker is still closed below.
    if (!edited.isNull()) {
        iconImage = edited;
        m_headerImageBtn->setImage(edited);
    }
    QPointer<FillPersonalStatisticsVc> self(this);
    if (m_picker)
        m_picker->dismissViewController(true, [self] {
            // The bar is brought back only after the dismissal has finished. By then the screen
            // may be gone or no longer in a navigation controller, hence both checks.
            if (self && self->navigationController())
                self->navigationController()->setNavigationBarHidden(false, true);
        });
}

void FillPersonalStatisticsVc::imageCropperDidCancel(ImageCropViewController*)
{
    // Closes the whole picker along with the crop screen, so the user returns to the form and not
    // to the album. iconImage is left as it was.
    if (m_picker)
        m_picker->dismissViewController(true);
}

void FillPersonalStatisticsVc::chooseSextap()
{
    // The sheet is placed on the window so that it covers the whole window and not just this
    // screen's view. Without a key window the tap does nothing.
    Window* key = Window::keyWindow();
    if (!key)
        return;
    // An earlier sheet that is still around is dropped, because m_sexView can follow only one.
    if (m_sexView)
        m_sexView->deleteLater();
    const QRectF bounds = Geometry::bounds(key);
    auto* overlay = new View(bounds, key);
    overlay->setObjectName(QStringLiteral("fillSexSheet"));
    overlay->setBackgroundColor(QColor::fromRgbF(0.3, 0.3, 0.3, 0.4));
    // Touches on the overlay end there: only a choice closes it.
    new TapGesture(overlay, [](GestureRecognizer&) {});
    m_sexView = overlay;
    // A 285 by 135 panel in the middle: in a 375 by 667 window it starts at (45, 266).
    auto* panel = new View(QRectF((bounds.width() - 285) / 2, (bounds.height() - 135) / 2, 285, 135), overlay);
    panel->setBackgroundColor(Qt::white);
    // The first field points at the member to fill, so that one loop can build both buttons and
    // still record each in its own QPointer.
    struct Choice {
        QPointer<Button>* button;
        double x;
        const char* normal;
        const char* selected;
        const char* caption;
        const char* name;
    };
    // The second x is 285 - 54 - 48 = 183, which leaves the same 54 point margin on the right as
    // the first has on the left.
    const Choice choices[] = {
        {&m_manBtn, 54, "boy_normal", "boy_a", "我是男生", "fillManButton"},
        {&m_femaleBtn, 285 - 54 - 48, "girl_normal", "girl_a", "我是女生", "fillFemaleButton"},
    };
    for (const Choice& choice : choices) {
        auto* button = new Button(ButtonType::Custom, panel);
        button->setObjectName(QString::fromLatin1(choice.name));
        Geometry::setFrame(button, QRectF(choice.x, 27, 48, 48));
        button->setImage(Images::named(QString::fromLatin1(choice.normal)));
        button->setImage(Images::named(QString::fromLatin1(choice.selected)), ControlStateFlag::Selected);
        button->addTarget(ControlEventFlag::TouchUpInside,
                          [this](Control* sender) { chooseSexBtnClick(static_cast<Button*>(sender)); }, this);
        *choice.button = button;
        auto* caption = new Label(panel);
        // The captions hold Chinese text and need UTF-8 decoding; the image and object names are
        // plain ASCII, for which Latin-1 is enough.
        caption->setText(QString::fromUtf8(choice.caption));
        caption->setFont(Fonts::systemFont(14));
        caption->setTextColor(QColor(51, 51, 51));
        caption->setTextAlignment(TextAlignment::Center);
        // The caption is 80 points wide under a 48 point button, so it starts 16 points further
        // left to share the centre.
        Geometry::setFrame(caption, QRectF(choice.x - 16, 27 + 48 + 15, 80, 18));
    }
    // A Qt child added to a window that is already visible stays hidden until shown, and raising
    // it puts it above its siblings.
    overlay->show();
    overlay->raise();
}

void FillPersonalStatisticsVc::chooseSexBtnClick(Button* sender)
{
    if (!sender)
        return;
    // The sheet is rebuilt with unselected buttons each time, so the first press selects. If a
    // press unselects a button instead, neither branch runs and sexString keeps its value.
    sender->setSelected(!sender->isSelected());
    if (sender == m_manBtn && sender->isSelected()) {
        sexString = QStringLiteral("男");
        if (m_femaleBtn)
            m_femaleBtn->setSelected(false);
    } else if (sender == m_femaleBtn && sender->isSelected()) {
        sexString = QStringLiteral("女");
        if (m_manBtn)
            m_manBtn->setSelected(false);
    }
    m_sexL->setText(sexString);
    if (m_sexView) {
        // Hidden at once but deleted later: the pressed button is a child of the sheet and its
        // handler is still running, so deleting directly would destroy it in the middle of its own
        // call.
        m_sexView->hide();
        m_sexView->deleteLater();
    }
}

void FillPersonalStatisticsVc::chooseCountrytap()
{
    Responder::endEditing(view());
    Window* key = Window::keyWindow();
    if (!key)
        return;
    auto* chooser = new ChooseCountryView(QRectF(QPointF(0, 0), Geometry::bounds(key).size()), key);
    chooser->setObjectName(QStringLiteral("countryChooser"));
    // The bundled country list, so that the overlay has something to offer.
    QVariantList rows;
    // Flattens the groups into one list, keeping their order. Each row carries just the "name"
    // key.
    for (const TOCountryGroupModel& group : TOCountryGroupModel::addDataToDataSourceArray())
        for (const TOCountryModel& country : group.countryArray)
            rows << QVariantMap{{QStringLiteral("name"), country.country}};
    chooser->setCountryInfoArray(rows);
    QPointer<FillPersonalStatisticsVc> self(this);
    // The chooser lives on the window and may outlast this screen, so the callback holds a
    // QPointer and does nothing once the screen is gone.
    chooser->setRetuenCountryBlock([self](const QString& chosen) {
        if (!self)
            return;
        // The bare name replaces whatever was there, including a joined text from an earlier
        // region choice. The region picker relies on this for its prefix.
        self->countryString = chosen;
        if (chosen == QStringLiteral("中国"))
            self->showAdressPickerView();
        // For "中国" the row shows the country alone until a region is confirmed, and stays so if
        // none is.
        self->m_countryL->setText(self->countryString);
    });
    chooser->show();
    chooser->raise();
}

void FillPersonalStatisticsVc::showAdressPickerView()
{
    // Made on first use and then kept. It is a child of the view, so it goes when the view does,
    // and the QPointer then reads null.
    if (!m_regionPickerView) {
        m_regionPickerView = new HXProvincialCitiesCountiesPickerview(Geometry::bounds(view()), view());
        QPointer<FillPersonalStatisticsVc> self(this);
        m_regionPickerView->setCompletion([self](const QString& province, const QString& city, const QString& county) {
            if (!self)
                return;
            self->provinceString = province;
            self->cityString = city;
            self->countyString = county;
            // For example "中国", "广东" and "深圳" give "中国广东深圳"; the county is stored but not shown.
            // The three values are filled in together, so a percent sign in a name is not taken
            // for a place marker.
            const QString row = QStringLiteral("%1%2%3").arg(self->countryString, province, city);
            self->m_countryL->setText(row);
            // countryString now holds the joined text, so it must be set to a bare name again
            // before the next region choice, or the old province and city would be part of the
            // prefix. chooseCountrytap's callback does that.
            self->countryString = row;
        });
    }
    m_regionPickerView->showPickerWithProvinceName(QString(), QString(), QString());
}
