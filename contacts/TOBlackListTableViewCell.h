#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

#include <memory>
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/images/ImageView.h"

class TOContactsModel;

// A blacklist row: avatar, the person's own name (never the remark) and the button "移除".
class TOBlackListTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TOBlackListTableViewCell(const QString& reuseIdentifier = QStringLiteral("TOBlackListTableViewCell"),
                                      QWidget* parent = nullptr);

    [[nodiscard]] ImageView* iconImgView() const { return m_iconImgView; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Button* deleteBtn() const { return m_deleteBtn; }

    void reloadWithObject(const std::shared_ptr<TOContactsModel>& person);

    void layoutSubviews() override;

private:
    QPointer<ImageView> m_iconImgView;
    QPointer<Label> m_nameLabel;
    QPointer<Button> m_deleteBtn;
};
