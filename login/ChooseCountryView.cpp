/*
 * Shows a dimmed overlay with a panel at the bottom: a bar with cancel and confirm above a list of
 * countries. A tap on a row only remembers its localised name in m_countryString; the confirm
 * button passes that name to the callback and then closes the view. Cancel closes it without
 * calling back. The list is copied from m_countryInfoArray once, when the table first asks for its
 * row count.
 */
#include "login/ChooseCountryView.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "login/ChooseCountryCell.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

namespace {
const QString kCellIdentifier = QStringLiteral("countryCell");
constexpr double kBarHeight = 50;
constexpr double kRowHeight = 44;

Button* barButton(const QString& title, const QString& name, QWidget* parent)
{
    auto* button = new Button(ButtonType::Custom, parent);
    button->setObjectName(name);
    button->setTitle(title);
    button->setTitleColor(Color::rgb(0, 53, 164));
    button->titleLabel()->setFont(Fonts::systemFont(15));
    return button;
}
}  // namespace

ChooseCountryView::ChooseCountryView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setObjectName(QStringLiteral("chooseCountryView"));
    // Dims what lies below; taps on the dimmed part do nothing.
    setBackgroundColor(QColor::fromRgbF(0.3f, 0.3f, 0.3f, 0.4f));

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("chooseCountryPanel"));
    Geometry::setBackgroundColor(m_panel, Qt::white);

    m_tableView = new TableView(TableViewStyle::Plain, m_panel);
    m_tableView->setObjectName(QStringLiteral("chooseCountryList"));
    // Uses the same identifier as the dequeue call in the cell method; the two have to match for
    // cells to be recycled.
    m_tableView->registerCellFactory(kCellIdentifier, [] { return new ChooseCountryCell(TableViewCellStyle::Default, kCellIdentifier); });
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    m_bar = new QWidget(m_panel);
    m_bar->setObjectName(QStringLiteral("chooseCountryBar"));
    Geometry::setBackgroundColor(m_bar, Color::rgb(251, 249, 254));
    m_cancelButton = barButton(AppLocalizedString(QStringLiteral("取消")), QStringLiteral("chooseCountryCancel"), m_bar);
    m_sureButton = barButton(AppLocalizedString(QStringLiteral("确定")), QStringLiteral("chooseCountrySure"), m_bar);
    m_cancelButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { cancelClick(); }, this);
    m_sureButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { sureClick(); }, this);

    // Places everything at once, so it has to come after all the widgets exist: the layout uses
    // the panel, table, bar and both buttons without checking them.
    layoutSubviews();
}

void ChooseCountryView::layoutSubviews()
{
    const QRectF bounds = Geometry::bounds(this);
    // The panel sits at the bottom edge, the table fills the bottom of the panel, and the bar ends
    // exactly where the table begins.
    Geometry::setFrame(m_panel, QRectF(0, bounds.height() - kPanelHeight, bounds.width(), kPanelHeight));
    Geometry::setFrame(m_tableView, QRectF(0, kPanelHeight - kTableHeight, bounds.width(), kTableHeight));
    Geometry::setFrame(m_bar, QRectF(0, kPanelHeight - kTableHeight - kBarHeight, bounds.width(), kBarHeight));
    for (Button* button : {m_cancelButton.data(), m_sureButton.data()}) {
        const QSizeF size = button->sizeThatFits(QSizeF(bounds.width() / 2, kBarHeight));
        const double width = std::ceil(size.width());
        // Cancel sits 15 points from the left and confirm 15 from the right. At a width of 375, a
        // title 30.4 wide is rounded up to 31 and confirm starts at 375 - 15 - 31 = 329.
        const double x = button == m_cancelButton ? 15 : bounds.width() - 15 - width;
        Geometry::setFrame(button, QRectF(x, 0, width, kBarHeight));
    }
}

// Gives the text for both the cell and the callback, so the name handed out is the one the user
// saw. A bad row, an entry that is not a dictionary, or a missing name gives an empty string.
QString ChooseCountryView::localisedNameAt(int row) const
{
    if (row < 0 || row >= m_shownRows.size())
        return {};
    const QVariant entry = m_shownRows.at(row);
    if (entry.typeId() != QMetaType::QVariantMap)
        return {};
    const QString name = Values::string(entry.toMap().value(QStringLiteral("name")));
    return name.isEmpty() ? QString() : AppLocalizedString(name);
}

int ChooseCountryView::tableViewNumberOfRowsInSection(TableView*, int)
{
    // The copy is made once and kept, so changes to m_countryInfoArray after the first row count
    // no longer reach the table. Rows, cells and taps thus work on the same list.
    if (!m_rowsTaken) {
        m_rowsTaken = true;
        m_shownRows = m_countryInfoArray;
    }
    return int(m_shownRows.size());
}

TableViewCell* ChooseCountryView::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // The cast gives null both when no cell is waiting and when it is of another type; either way
    // a new one is made.
    auto* cell = dynamic_cast<ChooseCountryCell*>(tableView->dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell = new ChooseCountryCell(TableViewCellStyle::Default, kCellIdentifier);
    cell->setCountryString(localisedNameAt(indexPath.row));
    return cell;
}

double ChooseCountryView::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return kRowHeight;
}

void ChooseCountryView::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    // A row without a name stores an empty string, which sureClick treats as no choice.
    m_countryString = localisedNameAt(indexPath.row);
}

void ChooseCountryView::sureClick()
{
    // With nothing chosen the view shows a message and stays open.
    if (m_countryString.isEmpty()) {
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("请先选择国家")));
        return;
    }
    // The callback may destroy this view, so the name and the callback are copied to locals first,
    // and the guarded pointer tells afterwards whether there is still a view to close.
    const QString chosen = m_countryString;
    const ReturnCountryBlock block = m_retuenCountryBlock;
    QPointer<ChooseCountryView> self(this);
    if (block)
        block(chosen);
    if (self)
        close();
}

void ChooseCountryView::cancelClick()
{
    close();
}

// Runs from a tap on one of the view's own buttons, so deletion is left to the event loop. Hiding
// and detaching take it off the screen at once; callers must not keep using the view afterwards.
void ChooseCountryView::close()
{
    hide();
    setParent(nullptr);
    deleteLater();
}
