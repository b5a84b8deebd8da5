#pragma once

#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/TableView.h"

#include "moments/BRMessageFrameModel.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>


// One about-me notice: who acted, what they wrote, when, and the post concerned.
class BRMessageCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit BRMessageCell(const QString& reuseIdentifier = QStringLiteral("BRMessageCell"), QWidget* parent = nullptr);

    [[nodiscard]] static BRMessageCell* cellWithTableView(TableView* tableView);

    [[nodiscard]] const BRMessageFrameModel& messageFrame() const { return m_messageFrame; }
    void setMessageFrame(const BRMessageFrameModel& frame);

    [[nodiscard]] View* backView() const { return m_backView; }
    [[nodiscard]] ImageView* thumbImagerView() const { return m_thumbImagerView; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* commentLabel() const { return m_commentLabel; }
    [[nodiscard]] Label* timeLabel() const { return m_timeLabel; }
    [[nodiscard]] Label* contentLabel() const { return m_contentLabel; }

private:
    BRMessageFrameModel m_messageFrame;
    QPointer<View> m_backView;
    QPointer<ImageView> m_thumbImagerView;
    QPointer<Label> m_nameLabel;
    QPointer<Label> m_commentLabel;
    QPointer<Label> m_timeLabel;
    QPointer<Label> m_contentLabel;
};
