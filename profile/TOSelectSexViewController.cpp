/*
 * Shows two picture buttons with captions and reports the tapped one. viewDidLoad leads to
 * creatUI, which makes the views on its first run and on each run places them and marks the
 * current choice from sexString. A tap goes through buttontouch, which marks the button, calls
 * sexBlock and then leaves the screen. sexString must therefore be set before loading, and
 * sexBlock before a tap.
 */
#include "profile/TOSelectSexViewController.h"

#include "app/AppLocalizedString.h"

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Control.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"


namespace {

constexpr double kSexButtonSide = 80;
// The male block takes 80 for the button, 8 of gap and 22 for the caption, so it runs from 90 to
// 200 and leaves 60 before the female button.
constexpr double kSexMaleTop = 90;
constexpr double kSexFemaleTop = 260;

}  // namespace

TOSelectSexViewController::TOSelectSexViewController(QObject* parent) : BaseViewController(parent)
{
    setObjectName(QStringLiteral("sexChooser"));
}

void TOSelectSexViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("修改性别")));
    Geometry::setBackgroundColor(view(), QColor(235, 235, 235));
    creatUI();
}

void TOSelectSexViewController::creatUI()
{
    // Run twice by the screen's set-up; the views and their actions are made once.
    if (!m_built) {
        m_built = true;
        m_nanBtn = new Button(ButtonType::Custom, view());
        m_nanBtn->setObjectName(QStringLiteral("sexMale"));
        // The tag doubles as the code handed to sexBlock, so changing it changes what the opener
        // receives.
        m_nanBtn->setTag(1);
        m_nanBtn->setImage(Images::named(QStringLiteral("my_Sex_nan")));
        m_nvBtn = new Button(ButtonType::Custom, view());
        m_nvBtn->setObjectName(QStringLiteral("sexFemale"));
        m_nvBtn->setTag(0);
        m_nvBtn->setImage(Images::named(QStringLiteral("my_Sex_nv")));
        for (Button* button : {m_nanBtn, m_nvBtn})
            button->addTarget(ControlEventFlag::TouchUpInside,
                              [this](Control* sender) { buttontouch(qobject_cast<Button*>(sender)); }, this);
        m_nanLabel = new Label(view());
        m_nvLabel = new Label(view());
        for (Label* label : {m_nanLabel, m_nvLabel}) {
            label->setFont(Fonts::systemFont(15));
            label->setTextColor(QColor(51, 51, 51));
            label->setTextAlignment(TextAlignment::Center);
        }
    }
    if (!m_nanBtn)
        return;
    // Worked out on each run, so a second run picks up a changed view width. At a width of 320 the
    // centre is 160, the buttons run from 120 to 200 and the captions from 100 to 220.
    const double centerX = Geometry::bounds(view()).width() / 2;
    Geometry::setFrame(m_nanBtn, QRectF(centerX - kSexButtonSide / 2, kSexMaleTop, kSexButtonSide, kSexButtonSide));
    Geometry::setFrame(m_nvBtn, QRectF(centerX - kSexButtonSide / 2, kSexFemaleTop, kSexButtonSide, kSexButtonSide));
    Geometry::setFrame(m_nanLabel, QRectF(centerX - 60, kSexMaleTop + kSexButtonSide + 8, 120, 22));
    Geometry::setFrame(m_nvLabel, QRectF(centerX - 60, kSexFemaleTop + kSexButtonSide + 8, 120, 22));
    m_nanLabel->setText(AppLocalizedString(QStringLiteral("男")));
    m_nvLabel->setText(AppLocalizedString(QStringLiteral("女")));
    // The comparison is with the displayed word in the current language, not with the code: a
    // sexString of "1" or an empty one marks neither button. Testing female first and excluding it
    // from male keeps the two from being marked together.
    const bool female = sexString == AppLocalizedString(QStringLiteral("女"));
    const bool male = !female && sexString == AppLocalizedString(QStringLiteral("男"));
    m_nvBtn->setSelected(female);
    m_nanBtn->setSelected(male);
    // The sex shown when the chooser opens wears its filled picture.
    if (female)
        m_nvBtn->setImage(Images::named(QStringLiteral("my_Sex_nv_select")));
    else if (male)
        m_nanBtn->setImage(Images::named(QStringLiteral("my_Sex_nan_select")));
}

void TOSelectSexViewController::buttontouch(Button* sender)
{
    if (!sender)
        return;
    const int tag = Geometry::tag(sender);
    // Tags other than the two known codes are dropped before a button changes or a code is
    // reported.
    if (tag != 0 && tag != 1)
        return;
    m_nanBtn->setSelected(tag == 1);
    m_nvBtn->setSelected(tag == 0);
    // Called before the pop, so the opener has the new code before the screen starts to leave.
    // Without a block the tap still marks the button and closes the screen.
    if (sexBlock)
        sexBlock(QString::number(tag));
    if (NavigationController* navigation = navigationController())
        navigation->popViewController(true);
}
