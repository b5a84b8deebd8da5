#pragma once

#include "app/BaseViewController.h"

#include <QList>
#include <QPointer>

#include <memory>
#include "platform/ui/controls/Switch.h"
#include "platform/ui/text/TextField.h"

class TOContactsModel;
class TOGroupModel;

// The last step of creating a group: the chosen friends, add and remove buttons, the group's
// name and whether it starts muted; "完成创建" creates it on the server (once: a later tap after
// a failed mute request only repeats the mute request), sends the mute choice and stores the
// group.
class ToSetUpGroupMemberVC : public BaseViewController, public TextFieldDelegate {
    Q_OBJECT
public:
    explicit ToSetUpGroupMemberVC(QObject* parent = nullptr);
    ~ToSetUpGroupMemberVC() override;

    void viewDidLoad() override;
    void creatUI() override;
    void viewDidLayoutSubviews() override;

    [[nodiscard]] const QList<std::shared_ptr<TOContactsModel>>& selectedArray() const { return m_selectedArray; }
    void setSelectedArray(const QList<std::shared_ptr<TOContactsModel>>& people) { m_selectedArray = people; }
    [[nodiscard]] QWidget* memberView() const { return m_memberView; }
    [[nodiscard]] QWidget* groupNameView() const { return m_groupNameView; }
    [[nodiscard]] QWidget* setMessageDisturbView() const { return m_setMessageDisturbView; }
    [[nodiscard]] TextField* groupNameTextF() const { return m_groupNameTextF; }
    [[nodiscard]] Switch* switchBtn() const { return m_switchBtn; }
    // The id of the group this screen created, empty before.
    [[nodiscard]] QString createdGroupId() const { return m_createdGroupId; }

    [[nodiscard]] QString allSelectedID() const;
    void reloadView(const QList<std::shared_ptr<TOContactsModel>>& people);
    // 10 add, 20 remove.
    void Click(int tag);
    void creatGroupBtnClick();
    void switchBtnClick() {}
    // Return closes the keyboard.
    bool textFieldShouldReturn(TextField& field) override;

private:
    void sendMute(const std::shared_ptr<TOGroupModel>& group);

    QList<std::shared_ptr<TOContactsModel>> m_selectedArray;
    QPointer<QWidget> m_memberView;
    QPointer<QWidget> m_groupNameView;
    QPointer<QWidget> m_setMessageDisturbView;
    QPointer<QWidget> m_createButton;
    QPointer<TextField> m_groupNameTextF;
    QPointer<Switch> m_switchBtn;
    QString m_createdGroupId;
    std::shared_ptr<TOGroupModel> m_createdGroup;
    bool m_busy = false;
};
