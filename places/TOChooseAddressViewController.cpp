/*
 * Lets the user pick a province, city and county and hands them back through a block. viewDidLoad
 * builds the label and the two buttons; the region button opens the sheet, whose completion writes
 * the choice to the label and to Province, City and County; the confirm button passes those three
 * on and pops the screen. setAddress has to come before viewDidLoad for the label to show the
 * region, as the label is filled only there and by the completion.
 */
#include "places/TOChooseAddressViewController.h"

#include "app/AppLocalizedString.h"
#include "places/HXProvincialCitiesCountiesPickerview.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TOChooseAddressViewController::TOChooseAddressViewController(QObject* parent) : BaseViewController(parent) {}

void TOChooseAddressViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    navigationItem()->setTitle(AppLocalizedString(QStringLiteral("选择地区")));
    auto* confirm = new Button(ButtonType::Custom);
    confirm->setObjectName(QStringLiteral("regionScreenConfirm"));
    confirm->setTitle(AppLocalizedString(QStringLiteral("确定")));
    confirm->setTitleColor(Qt::white);
    confirm->titleLabel()->setFont(Fonts::systemFont(16));
    Geometry::setFrame(confirm, QRectF(0, 0, 50, 30));
    confirm->addTarget(ControlEventFlag::TouchUpInside, [this, confirm](Control*) { rightBarButtonItemAction(confirm); }, this);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(confirm));

    // The layout the interface file gives: the region on a white row, the button beneath it.
    const double width = Geometry::bounds(view()).width();
    m_addressLabel = new Label(view());
    m_addressLabel->setObjectName(QStringLiteral("addressLabel"));
    m_addressLabel->setFont(Fonts::systemFont(16));
    m_addressLabel->setTextColor(QColor(51, 51, 51));
    Geometry::setBackgroundColor(m_addressLabel, Qt::white);
    Geometry::setFrame(m_addressLabel, QRectF(0, 20, width, 48));
    // The two leading spaces indent the text from the row's left edge; the sheet's completion
    // writes the same two, so the text does not shift after a choice.
    m_addressLabel->setText(QStringLiteral("  %1").arg(m_address));
    m_tapChooseAreaBtn = new Button(ButtonType::Custom, view());
    m_tapChooseAreaBtn->setObjectName(QStringLiteral("tapChooseAreaBtn"));
    m_tapChooseAreaBtn->setTitle(AppLocalizedString(QStringLiteral("点击选择地区")));
    m_tapChooseAreaBtn->setTitleColor(Qt::white);
    m_tapChooseAreaBtn->titleLabel()->setFont(Fonts::systemFont(16));
    m_tapChooseAreaBtn->setCornerRadius(5);
    Geometry::setBackgroundColor(m_tapChooseAreaBtn, QColor(26, 173, 25));
    // 20 is left free on each side: a width of 320 gives a button 280 wide.
    Geometry::setFrame(m_tapChooseAreaBtn, QRectF(20, 100, width - 40, 44));
    m_tapChooseAreaBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapChooseAddress(); }, this);
    m_addressLabel->show();
    m_tapChooseAreaBtn->show();
}

void TOChooseAddressViewController::tapChooseAddress()
{
    addressPickerShowInView();
}

void TOChooseAddressViewController::addressPickerShowInView()
{
    // "A B C" gives province A, city B and county C. The split keeps empty parts, so a double
    // space shifts the rest: "A  B" reads as province A, no city and county B.
    const QStringList parts = m_address.isEmpty() ? QStringList() : m_address.split(QLatin1Char(' '));
    // value(i) returns empty text past the end of the list, so a region with only a province, or
    // none at all, needs no length check.
    const QString province = parts.value(0);
    const QString city = parts.value(1);
    const QString county = parts.value(2);
    // Built on the first tap and used again later; the QPointer also turns null if the host view
    // deletes the sheet, and the next tap then builds a new one.
    if (!m_regionPickerView) {
        // The navigation controller's view is preferred as parent, so the sheet is not confined to
        // this screen's view. The size still comes from this screen.
        QWidget* host = navigationController() ? navigationController()->view() : view();
        m_regionPickerView = new HXProvincialCitiesCountiesPickerview(Geometry::bounds(view()), host);
        // The sheet may belong to the navigation controller's view and so outlive this screen; the
        // completion therefore holds a QPointer and does nothing once the screen is gone.
        QPointer<TOChooseAddressViewController> self(this);
        m_regionPickerView->setCompletion([self](const QString& p, const QString& c, const QString& k) {
            if (!self)
                return;
            if (self->m_addressLabel)
                self->m_addressLabel->setText(QStringLiteral("  %1 %2 %3").arg(p, c, k));
            self->Province = p;
            self->City = c;
            self->County = k;
        });
    }
    // Runs on every tap, for a new sheet and a kept one alike, so the preset is given anew each
    // time.
    m_regionPickerView->showPickerWithProvinceName(province, city, county);
}

void TOChooseAddressViewController::rightBarButtonItemAction(Button*)
{
    // The three texts are set here only by the completion, so confirming without a choice passes
    // empty texts. The block runs before the pop, while this screen is still in place.
    if (m_addressBlock)
        m_addressBlock(Province, City, County);
    popViewController();
}
