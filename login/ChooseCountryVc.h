#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/lists/TableView.h"

#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

// The simple country picker over the bundled phone-code list: sections by the list's keys,
// rows "name … +code". A tap pops the screen and posts "ChangeCountryAndCodeNoti" with the
// chosen entry {"country", "code"} as object.
class ChooseCountryVc : public BaseViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit ChooseCountryVc(QObject* parent = nullptr);

    void viewDidLoad() override;

    [[nodiscard]] const QVariantMap& areaDic() const { return m_areaDic; }
    [[nodiscard]] const QVariantList& totalArray() const { return m_totalArray; }
    [[nodiscard]] const QList<QVariantList>& dicArray() const { return m_dicArray; }
    [[nodiscard]] TableView* tableView() const { return m_tableView; }

    // The resource read on load ("countryCodeList.plist"); tests may point at another file.
    static void setResourcePathForTesting(const QString& path);

    static inline const QString kChangeCountryAndCodeNoti = QStringLiteral("ChangeCountryAndCodeNoti");

    // TableViewDataSource
    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // TableViewDelegate
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForHeaderInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    [[nodiscard]] QVariantMap entryAt(const IndexPath& indexPath) const;

    QVariantMap m_areaDic;
    QVariantList m_totalArray;
    QList<QVariantList> m_dicArray;
    QPointer<TableView> m_tableView;
};
