#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

#include <memory>

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
class TOFriendsInfoModel;
class TOGroupAllInfoModel;
class TOInitiateGroupModel;

// A picker row: selection mark, picture, name and, for group members, the role label
// ("管理员" for role 2, "群主" for role 4). No highlight when touched.
class TOInitiateGroupTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TOInitiateGroupTableViewCell(const QString& reuseIdentifier = QStringLiteral("initiateGroupTableViewCell"),
                                          QWidget* parent = nullptr);

    [[nodiscard]] Button* selectBtn() const { return m_selectBtn; }
    [[nodiscard]] Label* nameLable() const { return m_nameLable; }
    [[nodiscard]] ImageView* hearImage() const { return m_hearImage; }
    [[nodiscard]] Label* administratorLable() const { return m_administratorLable; }

    [[nodiscard]] std::shared_ptr<TOInitiateGroupModel> initiateGroup() const { return m_initiateGroup; }
    void setInitiateGroup(const std::shared_ptr<TOInitiateGroupModel>& model);
    [[nodiscard]] std::shared_ptr<TOFriendsInfoModel> friendModel() const { return m_friendModel; }
    void setFriendModel(const std::shared_ptr<TOFriendsInfoModel>& model);
    // A group member drawn as a friend (name and picture only).
    void setFriendModel(const std::shared_ptr<TOGroupAllInfoModel>& member);
    [[nodiscard]] std::shared_ptr<TOGroupAllInfoModel> groupModel() const { return m_groupModel; }
    void setGroupModel(const std::shared_ptr<TOGroupAllInfoModel>& model);
    // The selection mark: "选中" or "未选中".
    void setChosen(bool chosen);

    // The role label's text for a member's role.
    [[nodiscard]] static QString roleText(qint64 role);

    void layoutSubviews() override;

private:
    void fill(const QString& name, const QString& address, bool showsRole, const QString& role);

    QPointer<Button> m_selectBtn;
    QPointer<Label> m_nameLable;
    QPointer<ImageView> m_hearImage;
    QPointer<Label> m_administratorLable;
    std::shared_ptr<TOInitiateGroupModel> m_initiateGroup;
    std::shared_ptr<TOFriendsInfoModel> m_friendModel;
    std::shared_ptr<TOGroupAllInfoModel> m_groupModel;
};
