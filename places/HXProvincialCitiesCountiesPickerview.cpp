#include "places/HXProvincialCitiesCountiesPickerview.h"

#include "app/AppLocalizedString.h"

#include "platform/foundation/Resources.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Control.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QFile>
#include <QJsonDocument>

namespace {

constexpr double kRegionSheetHeight = 260;
constexpr double kRegionBarHeight = 44;
constexpr double kRegionRowHeight = 36;

QVariantList loadRegionTable()
{
    QFile file(Resources::path(QStringLiteral("regions/regions.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).toVariant().toList();
}

}  // namespace

HXProvincialCitiesCountiesPickerview::HXProvincialCitiesCountiesPickerview(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    setObjectName(QStringLiteral("regionPicker"));
    Geometry::setBackgroundColor(this, QColor(0, 0, 0, 80));
    m_sheet = new View(QRectF(0, frame.height() - kRegionSheetHeight, frame.width(), kRegionSheetHeight), this);
    Geometry::setBackgroundColor(m_sheet, Qt::white);
    auto* cancelButton = new Button(ButtonType::System, m_sheet);
    cancelButton->setObjectName(QStringLiteral("regionCancel"));
    cancelButton->setTitle(AppLocalizedString(QStringLiteral("取消")));
    Geometry::setFrame(cancelButton, QRectF(0, 0, 70, kRegionBarHeight));
    cancelButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { cancel(); }, this);
    auto* confirmButton = new Button(ButtonType::System, m_sheet);
    confirmButton->setObjectName(QStringLiteral("regionConfirm"));
    confirmButton->setTitle(AppLocalizedString(QStringLiteral("确定")));
    Geometry::setFrame(confirmButton, QRectF(frame.width() - 70, 0, 70, kRegionBarHeight));
    confirmButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { confirm(); }, this);
    const double columnWidth = frame.width() / 3;
    for (int column = 0; column < 3; ++column) {
        auto* table = new TableView(QRectF(column * columnWidth, kRegionBarHeight, columnWidth,
                                           kRegionSheetHeight - kRegionBarHeight),
                                    TableViewStyle::Plain, m_sheet);
        table->setObjectName(QStringLiteral("regionColumn%1").arg(column));
        table->setRowHeight(kRegionRowHeight);
        table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
        table->setDataSource(this);
        table->setDelegate(this);
        m_columns[column] = table;
    }
    hide();
}

const QVariantList& HXProvincialCitiesCountiesPickerview::regions()
{
    static const QVariantList table = loadRegionTable();
    return table;
}

QStringList HXProvincialCitiesCountiesPickerview::names(int column) const
{
    QStringList result;
    const QVariantList& provinces = regions();
    if (column == 0) {
        for (const QVariant& p : provinces)
            result.append(p.toMap().value(QStringLiteral("name")).toString());
        return result;
    }
    if (m_selected[0] <= 0 || m_selected[0] > provinces.size())
        return result;
    const QVariantList cities = provinces.at(m_selected[0] - 1).toMap().value(QStringLiteral("cities")).toList();
    if (column == 1) {
        for (const QVariant& c : cities)
            result.append(c.toMap().value(QStringLiteral("name")).toString());
        return result;
    }
    if (m_selected[1] <= 0 || m_selected[1] > cities.size())
        return result;
    for (const QVariant& county : cities.at(m_selected[1] - 1).toMap().value(QStringLiteral("counties")).toList())
        result.append(county.toString());
    return result;
}

void HXProvincialCitiesCountiesPickerview::showPickerWithProvinceName(const QString& province, const QString& city,
                                                                      const QString& county)
{
    m_selected[0] = m_selected[1] = m_selected[2] = 0;
    const QString wanted[3] = {province, city, county};
    for (int column = 0; column < 3; ++column) {
        if (wanted[column].isEmpty())
            break;
        const int found = int(names(column).indexOf(wanted[column]));
        if (found < 0)
            break;
        m_selected[column] = found + 1;
    }
    reloadColumns();
    show();
    raise();
}

void HXProvincialCitiesCountiesPickerview::selectRow(int column, int row)
{
    if (column < 0 || column > 2 || row < 0 || row > names(column).size())
        return;
    m_selected[column] = row;
    for (int later = column + 1; later < 3; ++later)
        m_selected[later] = 0;
    reloadColumns();
}

void HXProvincialCitiesCountiesPickerview::confirm()
{
    QString chosen[3];
    for (int column = 0; column < 3; ++column) {
        const QStringList list = names(column);
        const int row = m_selected[column];
        chosen[column] = row > 0 && row <= list.size() ? list.at(row - 1) : QString(QLatin1String(""));
    }
    hide();
    if (m_completion)
        m_completion(chosen[0], chosen[1], chosen[2]);
}

void HXProvincialCitiesCountiesPickerview::cancel()
{
    hide();
}

void HXProvincialCitiesCountiesPickerview::reloadColumns()
{
    for (TableView* table : m_columns)
        table->reloadData();
}

int HXProvincialCitiesCountiesPickerview::columnOf(const TableView* tableView) const
{
    for (int column = 0; column < 3; ++column)
        if (m_columns[column] == tableView)
            return column;
    return -1;
}

int HXProvincialCitiesCountiesPickerview::tableViewNumberOfRowsInSection(TableView* tableView, int)
{
    const int column = columnOf(tableView);
    return column < 0 ? 0 : int(names(column).size()) + 1;
}

TableViewCell* HXProvincialCitiesCountiesPickerview::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                                   const IndexPath& indexPath)
{
    auto* cell = tableView->dequeueReusableCell(QStringLiteral("regionCell"));
    if (!cell)
        cell = new TableViewCell(TableViewCellStyle::Default, QStringLiteral("regionCell"));
    const int column = columnOf(tableView);
    const QStringList list = names(column);
    const int row = indexPath.row;
    cell->textLabel()->setText(row == 0 ? AppLocalizedString(QStringLiteral("请选择")) : list.value(row - 1));
    cell->textLabel()->setFont(Fonts::systemFont(13));
    const bool chosen = column >= 0 && m_selected[column] == row;
    cell->textLabel()->setTextColor(chosen ? QColor(0, 175, 240) : QColor(51, 51, 51));
    cell->textLabel()->setTextAlignment(TextAlignment::Center);
    return cell;
}

void HXProvincialCitiesCountiesPickerview::tableViewDidSelectRowAtIndexPath(TableView* tableView,
                                                                            const IndexPath& indexPath)
{
    selectRow(columnOf(tableView), indexPath.row);
}
