/*
 * Shows a friend with a tick and reports button taps by index path. The screen hands in its
 * delegate and its list of ticked friends as plain pointers, then fills the cell, which reads that
 * list during the fill and keeps the index path for later taps.
 */
#pragma once

#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/lists/IndexPath.h"

#include <QList>
#include <QPointer>

#include <memory>
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

class TOContactsModel;

class TOCreatGroupUserTableViewCellDelegate {
public:
    virtual ~TOCreatGroupUserTableViewCellDelegate() = default;
    // Called after the cell has flipped its own button; index is the path given at the last fill.
    virtual void selectedCell(const IndexPath& index) = 0;
};

// A friend row of the group member picker: avatar, name and a check button.
class TOCreatGroupUserTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TOCreatGroupUserTableViewCell(const QString& reuseIdentifier = QStringLiteral("TOCreatGroupUserTableViewCell"),
                                           QWidget* parent = nullptr);

    [[nodiscard]] ImageView* iconImgTouchView() const { return m_iconImgTouchView; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Button* selectBtn() const { return m_selectBtn; }
    [[nodiscard]] IndexPath index() const { return m_index; }
    void setDelegate(TOCreatGroupUserTableViewCellDelegate* delegate) { m_delegate = delegate; }
    // The picker's ticked friends (shared with the screen).
    void setSelectedArray(const QList<std::shared_ptr<TOContactsModel>>* selected) { m_selectedArray = selected; }

    void creatCellWithContactModel(const std::shared_ptr<TOContactsModel>& person, const IndexPath& indexPath);
    void creatCellCheckSelectWithBool(bool selected);
    void tapSelectBtn();

    void layoutSubviews() override;

private:
    QPointer<ImageView> m_iconImgTouchView;
    QPointer<Label> m_nameLabel;
    QPointer<Button> m_selectBtn;
    IndexPath m_index;
    // Not owned: it must outlive the cell or be reset to null, which turns the report off.
    TOCreatGroupUserTableViewCellDelegate* m_delegate = nullptr;
    // Not owned and read at fill time, so later changes to the list need a new fill or
    // creatCellCheckSelectWithBool.
    const QList<std::shared_ptr<TOContactsModel>>* m_selectedArray = nullptr;
};
