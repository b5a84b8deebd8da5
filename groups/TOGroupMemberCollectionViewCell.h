#pragma once

#include "platform/ui/lists/CollectionViewCell.h"

#include <QPointer>

#include <memory>
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

class TOContactsModel;

// One entry of the member grid: a round picture with the name under it, or the add or remove
// entry (picture only); a star marks an owner or a manager.
class TOGroupMemberCollectionViewCell : public CollectionViewCell {
    Q_OBJECT
public:
    explicit TOGroupMemberCollectionViewCell(QWidget* parent = nullptr);

    [[nodiscard]] ImageView* headImgView() const { return m_headImgView; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] ImageView* startImgView() const { return m_startImgView; }

    void cellCreatWithModel(const std::shared_ptr<TOContactsModel>& member);
    void addImg();
    void deleImage();
    void creatCellWithText(const QString& text);
    void addGanapatiIcon();
    void addManagerIcon();

    // The name a member entry shows: the friend's remark or nickname when the member is a
    // friend with a stored record, none for a blacklisted friend (who has no such record), else
    // the member's group nickname or nickname.
    [[nodiscard]] static QString displayNameForMember(const TOContactsModel& member);
    // The stored, not blacklisted, friend record of a member, else null; isFriend, when given,
    // tells whether the friends store knows the member at all (blacklisted ones included).
    [[nodiscard]] static std::shared_ptr<TOContactsModel> friendRecordForMember(const TOContactsModel& member,
                                                                                bool* isFriend = nullptr);

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    QPointer<ImageView> m_headImgView;
    QPointer<Label> m_nameLabel;
    QPointer<ImageView> m_startImgView;
};
