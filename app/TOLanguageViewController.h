#pragma once

#include "app/BaseViewController.h"

#include "platform/ui/lists/TableView.h"

#include <QStringList>

// The older language screen: Simplified Chinese, Traditional Chinese or English, each
// confirmed in an alert, then the tab shell is built anew in that language.
class TOLanguageViewController final : public BaseViewController,
                                       public TableViewDataSource,
                                       public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kLanguageKey = "language";

    explicit TOLanguageViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    // The row names, in order (not localised).
    [[nodiscard]] static QStringList rowNames();
    // The name marked as chosen: the current language's until a row is tapped.
    [[nodiscard]] QString chosenName() const { return m_chosenName; }

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                   const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

    // Stores the chosen code and shows the tab shell in it.
    static void switchToLanguage(const QString& code);

private:
    [[nodiscard]] static QString currentLanguageName();
    void confirmRow(int row);

    TableView* m_tableView = nullptr;
    QString m_chosenName;
};
