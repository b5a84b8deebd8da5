#pragma once

#include "chatdisplay/TOCollectCell.h"

// The favourites row of a saved file: a grey framed box with the file's name and size.
class TOCollectFileCell final : public TOCollectCell {
    Q_OBJECT
public:
    explicit TOCollectFileCell(const QString& reuseIdentifier = QStringLiteral("collectFileCell"), QWidget* parent = nullptr);

    [[nodiscard]] ImageView* iconImageView() const { return avatarView(); }
    [[nodiscard]] QWidget* bgView() const { return m_bgView; }
    [[nodiscard]] Label* fileNameLabel() const { return m_fileNameLabel; }
    [[nodiscard]] Label* sizeLabel() const { return m_sizeLabel; }
    // The summary gives the file's name; a last line of it, when there are two, its size.
    void setCollect(const TOCollectModel& item) override;

private:
    QPointer<QWidget> m_bgView;
    QPointer<Label> m_fileNameLabel;
    QPointer<Label> m_sizeLabel;
};
