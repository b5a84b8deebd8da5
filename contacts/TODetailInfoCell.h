#pragma once

#include "contacts/TODetailInfoFrameModel.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>
#include "platform/ui/text/Label.h"


// A title/content row laid out by its frame model.
class TODetailInfoCell : public TableViewCell {
    Q_OBJECT
public:
    TODetailInfoCell(TableViewCellStyle style = TableViewCellStyle::Default,
                     const QString& reuseIdentifier = QStringLiteral("TODetailInfoCell"), QWidget* parent = nullptr);

    [[nodiscard]] Label* titleLabel() const { return m_titleLabel; }
    [[nodiscard]] Label* contentLabel() const { return m_contentLabel; }
    [[nodiscard]] const TODetailInfoFrameModel& detailInfoFrame() const { return m_detailInfoFrame; }
    void setDetailInfoFrame(const TODetailInfoFrameModel& frame);

    void layoutSubviews() override;

private:
    QPointer<Label> m_titleLabel;
    QPointer<Label> m_contentLabel;
    TODetailInfoFrameModel m_detailInfoFrame;
};
