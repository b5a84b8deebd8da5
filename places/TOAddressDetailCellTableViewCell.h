#pragma once

#include "places/TOPlaceModel.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

#include "platform/ui/text/Label.h"

// The place row: the name line, the address line below it and, at the right edge, the mark
// selectedView ("CellGraySelected" while the list holds the row as selected, "CellNotSelected"
// otherwise).
class TOAddressDetailCellTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit TOAddressDetailCellTableViewCell(const QString& reuseIdentifier = QStringLiteral("cellID"));

    void setPlace(const TOPlaceModel& place);
    [[nodiscard]] TOPlaceModel place() const { return m_place; }
    [[nodiscard]] Label* name() const { return m_name; }
    [[nodiscard]] Label* address() const { return m_address; }
    [[nodiscard]] ImageView* selectedView() const { return m_selectedView; }
    // Takes the selection mark away for good.
    void removeSelectedView();
    // Shows the mark of the state.
    void showMark(bool selected);
    [[nodiscard]] bool showsSelectedMark() const { return m_markSelected; }

    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

    // The two marks, pictures of the app: "CellGraySelected.png" and "CellNotSelected.png".
    [[nodiscard]] static QImage markImage(bool selected);

private:
    TOPlaceModel m_place;
    QPointer<Label> m_name;
    QPointer<Label> m_address;
    QPointer<ImageView> m_selectedView;
    bool m_markSelected = false;
};
