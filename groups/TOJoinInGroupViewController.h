#pragma once

#include "app/BaseViewController.h"
#include "app/ImageTouchView.h"
#include "app/TOPlaceHolderTextView.h"
#include "groups/TOGroupMemberView.h"

#include <QList>
#include <QPointer>

#include <memory>

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
class TOContactsModel;
class TOGroupModel;

// The card ("群资料") of a group the user is not in: avatar, name, the first five members,
// "全部>" for all of them, and "加入该群聊", which joins at once. The opener sets
// preaGroupModel and pushes it. The members are fetched on the first appearance only. After
// a successful join the group store fetches the group (and announces it) and the card closes.
class TOJoinInGroupViewController : public BaseViewController, public TOGroupMemberViewDelegate {
    Q_OBJECT
public:
    explicit TOJoinInGroupViewController(QObject* parent = nullptr);

    void creatUI() override;
    void viewWillAppear(bool animated) override;

    [[nodiscard]] std::shared_ptr<TOGroupModel> preaGroupModel() const { return m_preaGroupModel; }
    void setPreaGroupModel(const std::shared_ptr<TOGroupModel>& group) { m_preaGroupModel = group; }
    [[nodiscard]] const QList<std::shared_ptr<TOContactsModel>>& dataArray() const { return m_dataArray; }
    [[nodiscard]] TOGroupMemberView* groupMbView() const { return m_groupMbView; }
    [[nodiscard]] Button* applyBtn() const { return m_applyBtn; }
    [[nodiscard]] TOPlaceHolderTextView* applyTextView() const { return m_applyTextView; }

    void tapAddGroupBtn(Button* sender);
    void pushAllMemberView(Button* sender);
    void loadGroupMembers();

    // TOGroupMemberViewDelegate
    void groupMemberViewBeCollection(const IndexPath& indexPath) override;
    void tapSellAllMemberBtn() override {}

private:
    std::shared_ptr<TOGroupModel> m_preaGroupModel;
    QList<std::shared_ptr<TOContactsModel>> m_dataArray;
    QPointer<ImageTouchView> m_headImgView;
    QPointer<Label> m_groupNameLabel;
    QPointer<Label> m_showGroupMemberInfoLabel;
    QPointer<QWidget> m_groupMemberView;
    QPointer<TOGroupMemberView> m_groupMbView;
    QPointer<Button> m_seeAllBtn;
    QPointer<TOPlaceHolderTextView> m_applyTextView;
    QPointer<Button> m_applyBtn;
};
