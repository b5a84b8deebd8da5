#pragma once

#include "platform/ui/lists/TableView.h"
#include "platform/ui/kernel/View.h"

#include <QPointer>
#include <QVariantList>

#include <functional>

#include "platform/ui/controls/Button.h"

// A full-screen overlay with a bottom panel listing country names (each row a dictionary
// whose "name" is shown localised) and the buttons "取消" and "确定". "确定" hands the
// localised name of the last tapped row to retuenCountryBlock and removes the overlay;
// "取消" removes it without a word. The caller adds it to the key window and keeps no
// reference (a QPointer at most): the overlay deletes itself once removed.
class ChooseCountryView : public View, public TableViewDataSource, public TableViewDelegate {
public:
    using ReturnCountryBlock = std::function<void(const QString& country)>;

    explicit ChooseCountryView(const QRectF& frame, QWidget* parent = nullptr);

    // Kept for the first time the list shows; a list set later does not change the rows.
    void setCountryInfoArray(const QVariantList& rows) { m_countryInfoArray = rows; }
    [[nodiscard]] const QVariantList& countryInfoArray() const { return m_countryInfoArray; }
    void setRetuenCountryBlock(ReturnCountryBlock block) { m_retuenCountryBlock = std::move(block); }
    // The localised name of the row tapped last (empty until one is tapped).
    [[nodiscard]] QString countryString() const { return m_countryString; }

    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    [[nodiscard]] Button* cancelButton() const { return m_cancelButton; }
    [[nodiscard]] Button* sureButton() const { return m_sureButton; }

    void cancelClick();
    void sureClick();

    // TableViewDataSource
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // TableViewDelegate
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

    void layoutSubviews() override;

    static constexpr double kPanelHeight = 250;
    static constexpr double kTableHeight = 200;

private:
    void close();
    [[nodiscard]] QString localisedNameAt(int row) const;

    QVariantList m_countryInfoArray;
    // The rows the table shows: the list as it was when the table first asked.
    QVariantList m_shownRows;
    bool m_rowsTaken = false;
    ReturnCountryBlock m_retuenCountryBlock;
    QString m_countryString;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_bar;
    QPointer<TableView> m_tableView;
    QPointer<Button> m_cancelButton;
    QPointer<Button> m_sureButton;
};
