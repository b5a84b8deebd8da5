#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Label.h"
#include "redpackets/TORedPacketHistory.h"

#include <QPointer>

// One grab in a red packet's detail: avatar, name (a friend's remark when there is one),
// time, amount with its coin and the best-luck mark.
class TORedPacketDetailUserIncomeTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit TORedPacketDetailUserIncomeTableViewCell(QWidget* parent = nullptr);

    void viewCreatWithModel(const TORedPacketHistory& grab);
    void hiddenBestBtn(bool hidden);

    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* dateLabel() const { return m_dateLabel; }
    [[nodiscard]] Label* moneyLabel() const { return m_moneyLabel; }
    [[nodiscard]] Button* bestBtn() const { return m_bestBtn; }

private:
    QPointer<ImageView> m_headImgView;
    QPointer<Label> m_nameLabel;
    QPointer<Label> m_dateLabel;
    QPointer<Label> m_moneyLabel;
    QPointer<Button> m_bestBtn;
};
