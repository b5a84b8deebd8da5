#pragma once

#include "chatdisplay/TOCollectCell.h"

// The favourites row of a saved text: the text under the sender's name.
class TOCollectTextCell final : public TOCollectCell {
    Q_OBJECT
public:
    explicit TOCollectTextCell(const QString& reuseIdentifier = QStringLiteral("collectTextCell"), QWidget* parent = nullptr);

    [[nodiscard]] ImageView* headImageView() const { return avatarView(); }
    [[nodiscard]] Label* contentLabel() const { return m_contentLabel; }
    void setCollect(const TOCollectModel& item) override;

private:
    QPointer<Label> m_contentLabel;
};
