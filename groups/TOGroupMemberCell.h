#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QList>
#include <QPointer>

#include <memory>
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

class TOContactsModel;
class TOGroupModel;

// The group row: name, member count and an avatar made of up to four member pictures. Set
// groupArr before group: setting the group fills the row. Of a large group the row needs only
// the number of members and the first four of them.
class TOGroupMemberCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TOGroupMemberCell(const QString& reuseIdentifier = QStringLiteral("groupMemberCell"),
                               QWidget* parent = nullptr);

    [[nodiscard]] ImageView* headerImage() const { return m_headerImage; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* countLabel() const { return m_countLabel; }

    [[nodiscard]] const QList<std::shared_ptr<TOContactsModel>>& groupArr() const { return m_groupArr; }
    void setGroupArr(const QList<std::shared_ptr<TOContactsModel>>& members) { setGroupArr(members, members.size()); }
    // The first members (at least four, or all) and the number of all.
    void setGroupArr(const QList<std::shared_ptr<TOContactsModel>>& firstMembers, qsizetype count)
    {
        m_groupArr = firstMembers;
        m_memberCount = count;
    }
    [[nodiscard]] qsizetype memberCount() const { return m_memberCount; }
    // The group with its members from the group store, as far as the row shows them.
    void setGroupWithStoredMembers(const std::shared_ptr<TOGroupModel>& group);
    [[nodiscard]] std::shared_ptr<TOGroupModel> group() const { return m_group; }
    void setGroup(const std::shared_ptr<TOGroupModel>& group);

    // The tiles of the composite avatar for n members (frames in the avatar area).
    [[nodiscard]] static QList<QRectF> tileFrames(int members);

    void layoutSubviews() override;

private:
    QPointer<ImageView> m_headerImage;
    QPointer<Label> m_nameLabel;
    QPointer<Label> m_countLabel;
    QList<std::shared_ptr<TOContactsModel>> m_groupArr;
    qsizetype m_memberCount = 0;
    std::shared_ptr<TOGroupModel> m_group;
};
