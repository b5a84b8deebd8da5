#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"


// The menu row with a title, a code picture and an arrow (the group detail page's QR row).
// The row sits 10 points lower than the frame it is given.
class TOAddPeopleTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TOAddPeopleTableViewCell(const QString& reuseIdentifier = QStringLiteral("AddPeople"),
                                      QWidget* parent = nullptr);

    [[nodiscard]] Label* nameLable() const { return m_nameLable; }
    [[nodiscard]] Button* codeBtn() const { return m_codeBtn; }
    [[nodiscard]] ImageView* arrowImage() const { return m_arrowImage; }

    // The row sits 10 points below the slot the table gives it.
    [[nodiscard]] QRectF frameForSlot(const QRectF& slot) const override;
    void layoutSubviews() override;

private:
    QPointer<Label> m_nameLable;
    QPointer<Button> m_codeBtn;
    QPointer<ImageView> m_arrowImage;
};
