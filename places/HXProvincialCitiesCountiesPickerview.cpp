#include "places/HXProvincialCitiesCountiesPickerview.h"

#include "app/AppLocalizedString.h"
#include "places/HXAddressManager.h"
#include "places/RegionTable.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PickerView.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QVariantMap>

namespace {

// The bottom the sheet slides up to: its own bottom edge.
double regionScreenHeight(const QWidget* view)
{
    return view && view->height() > 0 ? view->height() : Screen::kHeight;
}

// A sheet made with the frame of a screen's view beneath a navigation bar still covers the
// whole of the view it is added to, so that the wheel sits on the bottom of the phone.
QRectF regionSheetFrame(const QRectF& frame, const QWidget* parent)
{
    if (!parent)
        return frame;
    const QRectF area(QPointF(0, 0), parent->size());
    return area.height() > frame.height() ? area : frame;
}

}  // namespace

HXProvincialCitiesCountiesPickerview::HXProvincialCitiesCountiesPickerview(const QRectF& frame, QWidget* parent)
    : View(regionSheetFrame(frame, parent), parent)
{
    setObjectName(QStringLiteral("regionPicker"));
    internalConfig();
    QWidget::hide();
}

HXProvincialCitiesCountiesPickerview::~HXProvincialCitiesCountiesPickerview()
{
    if (m_pickView) {
        m_pickView->setDelegate(nullptr);
        m_pickView->setDataSource(nullptr);
    }
}

const QVariantList& HXProvincialCitiesCountiesPickerview::regions()
{
    return HXAddressManager::shareInstance().provinceDicAry();
}

void HXProvincialCitiesCountiesPickerview::internalConfig()
{
    const QRectF s = frame();
    const double h = regionScreenHeight(this);
    setAttribute(Qt::WA_TranslucentBackground);
    m_backView = new View(QRectF(0, 0, s.width(), s.height()), this);
    m_backView->setObjectName(QStringLiteral("regionBackdrop"));
    m_backView->setBackgroundColor(QColor(0, 0, 0));
    Geometry::setAlpha(m_backView, 0.6);
    new TapGesture(m_backView, [this](GestureRecognizer&) { hide(); });

    m_pickView = new PickerView(QRectF(0, h + 44, s.width(), kWheelHeight), this);
    m_pickView->setObjectName(QStringLiteral("regionWheel"));
    m_pickView->setBackgroundColor(Qt::white);
    m_pickView->setDataSource(this);
    m_pickView->setDelegate(this);
    m_headView = new View(QRectF(0, m_pickView->frame().top() - kHeaderHeight, s.width(), kHeaderHeight), this);
    m_headView->setBackgroundColor(QColor(245, 245, 245));
    auto makeButton = [this](const QString& title, const QRectF& frame, const QString& name) {
        auto* button = new Button(ButtonType::Custom, m_headView);
        button->setObjectName(name);
        button->setTitle(AppLocalizedString(title));
        button->setTitleColor(QColor(0, 122, 255));
        button->titleLabel()->setFont(Fonts::systemFont(16));
        Geometry::setFrame(button, frame);
        return button;
    };
    makeButton(QStringLiteral("取消"), QRectF(10, 0, 70, kHeaderHeight), QStringLiteral("regionCancel"))
        ->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { cancleButtonAction(); }, this);
    makeButton(QStringLiteral("确定"), QRectF(s.width() - 90, 0, 85, kHeaderHeight), QStringLiteral("regionConfirm"))
        ->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { completionButtonAction(); }, this);
    reloadAllComponents();
}

int HXProvincialCitiesCountiesPickerview::numberOfComponentsInPickerView(PickerView*)
{
    if (!m_secondAry.isEmpty()) {
        m_thirdCurrentIndex = 0;
        m_columnCount = 2;
    } else {
        m_secondCurrentIndex = 0;
        m_columnCount = 1;
    }
    return m_columnCount;
}

int HXProvincialCitiesCountiesPickerview::numberOfRowsInComponent(int component) const
{
    if (component == 0)
        return int(m_firstAry.size()) + 1;
    if (component == 1)
        return int(m_secondAry.size()) + 1;
    return 0;
}

QString HXProvincialCitiesCountiesPickerview::titleForRow(int row, int component) const
{
    QString title;
    if (component == 0)
        title = RegionTable::entryName(m_firstAry, row, "state");
    else if (component == 1)
        title = RegionTable::entryName(m_secondAry, row, "city");
    return row >= 1 && !title.isNull() && row <= numberOfRowsInComponent(component) - 1
               ? title
               : AppLocalizedString(QStringLiteral("请选择"));
}

void HXProvincialCitiesCountiesPickerview::didSelectRow(int row, int component)
{
    if (component == 0) {
        m_firstCurrentIndex = row;
        if (row == 0) {
            m_secondAry.clear();
            m_secondCurrentIndex = 0;
        } else {
            m_secondAry = RegionTable::cities(m_firstAry, row);
            m_secondCurrentIndex = 0;
            m_thirdAry.clear();
            m_thirdCurrentIndex = 0;
        }
        reloadAllComponents();
        if (!m_secondAry.isEmpty())
            turnColumn(1, 0);
    } else if (component == 1) {
        m_secondCurrentIndex = row;
        m_thirdAry = RegionTable::areas(m_secondAry, row);
        m_thirdCurrentIndex = 0;
        reloadAllComponents();
    }
}

void HXProvincialCitiesCountiesPickerview::selectRow(int column, int row)
{
    if (column == 2) {
        m_thirdCurrentIndex = row;
        return;
    }
    if (column < 0 || column >= m_columnCount || row < 0 || row >= numberOfRowsInComponent(column))
        return;
    turnColumn(column, row);
    didSelectRow(row, column);
}

QStringList HXProvincialCitiesCountiesPickerview::names(int column) const
{
    if (column == 2)
        return m_thirdAry;
    QStringList result;
    for (int row = 1; row < numberOfRowsInComponent(column); ++row)
        result.append(titleForRow(row, column));
    return result;
}

int HXProvincialCitiesCountiesPickerview::selectedRow(int column) const
{
    return column == 0 ? m_firstCurrentIndex : column == 1 ? m_secondCurrentIndex : column == 2 ? m_thirdCurrentIndex : 0;
}

void HXProvincialCitiesCountiesPickerview::reloadAllComponents()
{
    if (!m_pickView)
        return;
    const int first = m_firstCurrentIndex;
    m_pickView->reloadAllComponents();
    turnColumn(0, first);
    if (m_columnCount > 1)
        turnColumn(1, m_secondCurrentIndex);
}

void HXProvincialCitiesCountiesPickerview::turnColumn(int column, int row)
{
    if (m_pickView && row >= 0 && row < numberOfRowsInComponent(column))
        m_pickView->selectRow(row, column, false);
}

void HXProvincialCitiesCountiesPickerview::showPickerWithProvinceName(const QString& province, const QString& city,
                                                                      const QString& county)
{
    m_firstAry = regions();
    if (!province.isEmpty()) {
        for (int i = 0; i < m_firstAry.size(); ++i) {
            if (RegionTable::entryName(m_firstAry, i + 1, "state") == province) {
                m_firstCurrentIndex = i + 1;
                m_secondAry = RegionTable::cities(m_firstAry, i + 1);
            }
        }
    } else {
        m_firstCurrentIndex = 0;
        m_secondCurrentIndex = 0;
    }
    for (int i = 0; i < m_secondAry.size(); ++i) {
        if (RegionTable::entryName(m_secondAry, i + 1, "city") == city) {
            m_secondCurrentIndex = i + 1;
            if (RegionTable::hasAreasList(m_secondAry, i + 1))
                m_thirdAry = RegionTable::areas(m_secondAry, i + 1);
        }
    }
    for (int i = 0; i < m_thirdAry.size(); ++i)
        if (m_thirdAry.at(i) == county)
            m_thirdCurrentIndex = i + 1;
    reloadAllComponents();
    show();
}

void HXProvincialCitiesCountiesPickerview::show()
{
    const double h = regionScreenHeight(this);
    const double width = frame().width();
    QWidget::show();
    raise();
    m_shown = true;
    Geometry::setAlpha(m_backView, 0.6);
    Animation::animate(500, [this, h, width] {
        Geometry::setFrame(m_pickView, QRectF(0, h - kWheelHeight, width, kWheelHeight));
        Geometry::setFrame(m_headView, QRectF(0, h - kWheelHeight - kHeaderHeight, width, kHeaderHeight));
    });
}

void HXProvincialCitiesCountiesPickerview::hide()
{
    const double h = regionScreenHeight(this);
    const double width = frame().width();
    Geometry::setAlpha(m_backView, 0);
    m_shown = false;
    QPointer<HXProvincialCitiesCountiesPickerview> self(this);
    Animation::animate(
        500,
        [this, h, width] {
            Geometry::setFrame(m_pickView, QRectF(0, h + 44, width, kWheelHeight));
            Geometry::setFrame(m_headView, QRectF(0, h + 44, width, kHeaderHeight));
        },
        [self](bool) {
            if (self && !self->m_shown)
                self->QWidget::hide();
        });
}

void HXProvincialCitiesCountiesPickerview::completionButtonAction()
{
    const QString province = RegionTable::entryName(m_firstAry, m_firstCurrentIndex, "state");
    const QString city = RegionTable::entryName(m_secondAry, m_secondCurrentIndex, "city");
    const QString county = m_thirdCurrentIndex >= 1 && m_thirdCurrentIndex <= m_thirdAry.size()
                               ? m_thirdAry.at(m_thirdCurrentIndex - 1)
                               : QString();
    if (m_completion)
        m_completion(province.isNull() ? QStringLiteral("") : province, city.isNull() ? QStringLiteral("") : city,
                     county.isNull() ? QStringLiteral("") : county);
    hide();
}

void HXProvincialCitiesCountiesPickerview::cancleButtonAction()
{
    hide();
}

int HXProvincialCitiesCountiesPickerview::pickerViewNumberOfRowsInComponent(PickerView*, int component)
{
    return component < m_columnCount ? numberOfRowsInComponent(component) : 0;
}

QString HXProvincialCitiesCountiesPickerview::pickerViewTitleForRow(PickerView*, int row, int component)
{
    return titleForRow(row, component);
}

QWidget* HXProvincialCitiesCountiesPickerview::pickerViewViewForRow(PickerView*, int row, int component,
                                                                    QWidget* reusingView)
{
    auto* label = qobject_cast<Label*>(reusingView);
    if (!label) {
        label = new Label;
        label->setFont(Fonts::systemFont(16));
        label->setTextAlignment(TextAlignment::Center);
        label->setAdjustsFontSizeToFitWidth(true);
    }
    label->setText(titleForRow(row, component));
    return label;
}

void HXProvincialCitiesCountiesPickerview::pickerViewDidSelectRow(PickerView*, int row, int component)
{
    didSelectRow(row, component);
}
