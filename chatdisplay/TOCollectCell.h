#pragma once

#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Label.h"

#include <QPointer>

class TOCollectModel;

// What the three favourites rows share: the sender's avatar, name and the time of saving
// along the top, without a selection highlight. The kinds add their content below.
class TOCollectCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TOCollectCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* timeLabel() const { return m_timeLabel; }

    // Shows the item; the kinds fill their own views after the shared ones.
    virtual void setCollect(const TOCollectModel& item);
    // "yyyy-MM-dd" for a time in milliseconds, the text itself otherwise.
    [[nodiscard]] static QString timeText(const QString& time);

protected:
    // Loads an http(s) address into view, else shows the placeholder.
    static void loadPicture(ImageView* view, const QString& address);
    [[nodiscard]] ImageView* avatarView() const { return m_avatar; }

private:
    QPointer<ImageView> m_avatar;
    QPointer<Label> m_nameLabel;
    QPointer<Label> m_timeLabel;
};
