#pragma once

#include "app/BaseViewController.h"
#include "login/TOCountryGroupModel.h"
#include "platform/ui/lists/TableView.h"

#include <QPointer>

#include <functional>

// The country and region list: sections of the bundled country list, each row a localised
// name with its "+code". A tap hands the stored name and the code without "+" to
// selectCountryBlock and pops the screen; without a block a tap does nothing.
class TOCountryViewController : public BaseViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    using SelectCountryBlock = std::function<void(const QString& country, const QString& mobilePrefix)>;

    explicit TOCountryViewController(QObject* parent = nullptr);
    // With the screen's layout named explicitly (there is one layout, so the name only has
    // to be this class's name).
    explicit TOCountryViewController(const QString& layoutName, QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    [[nodiscard]] SelectCountryBlock selectCountryBlock() const { return m_selectCountryBlock; }
    void setSelectCountryBlock(SelectCountryBlock block) { m_selectCountryBlock = std::move(block); }

    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    [[nodiscard]] const QList<TOCountryGroupModel>& dataSourceArray() const { return m_dataSourceArray; }

    // TableViewDataSource
    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // TableViewDelegate
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForHeaderInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForFooterInSection(TableView* tableView, int section) override;
    void tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                   const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    [[nodiscard]] const TOCountryModel* entryAt(const IndexPath& indexPath) const;

    SelectCountryBlock m_selectCountryBlock;
    QPointer<TableView> m_tableView;
    QList<TOCountryGroupModel> m_dataSourceArray;
};
