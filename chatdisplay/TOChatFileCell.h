#pragma once

#include "chatdisplay/TOChatFileModel.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Label.h"

#include <QPointer>

// A row of the chat-files list (reuse identifier "chatFileCell"): the file's icon, name,
// time and size.
class TOChatFileCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit TOChatFileCell(const QString& reuseIdentifier = QStringLiteral("chatFileCell"), QWidget* parent = nullptr);

    [[nodiscard]] ImageView* iconImageView() const { return m_iconImageView; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* timeLabel() const { return m_timeLabel; }
    [[nodiscard]] Label* sizeLabel() const { return m_sizeLabel; }
    [[nodiscard]] const TOChatFileModel& chatFile() const { return m_chatFile; }
    // Shows the file; an icon name that names no app picture leaves the icon empty.
    void setChatFile(const TOChatFileModel& file);

private:
    void setSubViewsOnCell();

    QPointer<ImageView> m_iconImageView;
    QPointer<Label> m_nameLabel;
    QPointer<Label> m_timeLabel;
    QPointer<Label> m_sizeLabel;
    TOChatFileModel m_chatFile;
};
