#include "contacts/ServerSearch.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOContactTableViewCell.h"
#include "contacts/TOSearchView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"

namespace ServerSearch {

namespace {
constexpr double kResultTableTop = 74;
}  // namespace

TOSearchView* addSearchView(QWidget* view, QObject* context, TextFieldDelegate* delegate,
                            const QString& placeholder, std::function<void()> cancel)
{
    const double width = Geometry::bounds(view).width();
    auto* strip = new QWidget(view);
    Geometry::setBackgroundColor(strip, Qt::white);
    Geometry::setFrame(strip, QRectF(0, 0, width, 20));
    auto* searchView = new TOSearchView(view);
    Geometry::setFrame(searchView, QRectF(0, 20, width, 44));
    searchView->deleteBtn()->hide();
    searchView->cancelBtn()->setTitle(AppLocalizedString(QStringLiteral("取消")));
    searchView->cancelBtn()->addTarget(ControlEventFlag::TouchUpInside,
                                       [cancel = std::move(cancel)](Control*) { cancel(); }, context);
    TextField* field = searchView->searchTextFiled();
    field->setDelegate(delegate);
    field->setReturnKeyType(KeyInput::ReturnKeyType::Search);
    field->setEnablesReturnKeyAutomatically(true);
    field->setPlaceholder(placeholder);
    return searchView;
}

void addMagnifier(TextField* field, const QString& name, std::function<void()> tap)
{
    auto* left = new QWidget;
    left->setObjectName(name);
    left->resize(22, 20);
    auto* magnifier = new ImageView(Images::named(QStringLiteral("search")), left);
    Geometry::setFrame(magnifier, QRectF(10, 5, 12, 12));
    new TapGesture(left, [tap = std::move(tap)](GestureRecognizer&) { tap(); });
    field->setLeftView(left);
    field->setLeftViewMode(TextField::ViewMode::Always);
}

TableView* addResultTable(QWidget* view, const QString& name, TableViewDataSource* dataSource,
                          TableViewDelegate* delegate, const QString& cellId)
{
    const QRectF bounds = Geometry::bounds(view);
    auto* table = new TableView(QRectF(0, kResultTableTop, bounds.width(), bounds.height() - kResultTableTop),
                                TableViewStyle::Plain, view);
    table->setObjectName(name);
    table->setDelegate(delegate);
    table->setDataSource(dataSource);
    table->hide();
    table->setTableFooterView(new QWidget);
    table->registerCellFactory(cellId, [cellId] { return new TOContactTableViewCell(cellId); });
    return table;
}

void armClearButton(TOSearchView* searchView, QObject* context, std::function<void()> clear)
{
    Button* button = searchView->deleteBtn();
    button->show();
    button->removeAllTargets();
    button->addTarget(ControlEventFlag::TouchUpInside, [clear = std::move(clear)](Control*) { clear(); }, context);
}

void insetRow(TableViewCell* cell)
{
    cell->setSeparatorInset(QMarginsF(10, 0, 0, 0));
    cell->setLayoutMargins(QMarginsF(10, 0, 0, 0));
}

QVariantList hits(const QVariant& data)
{
    QVariantList list;
    for (const QVariant& hit : data.toMap().value(QStringLiteral("info")).toList()) {
        if (hit.typeId() == QMetaType::QVariantMap)
            list.append(hit);
    }
    return list;
}

}  // namespace ServerSearch
