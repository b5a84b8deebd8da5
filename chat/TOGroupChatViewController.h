#pragma once

#include "app/BaseViewController.h"
#include "groups/TOGroupSituationViewController.h"

#include <QString>

#include <memory>

class TOGroupModel;
class TOMessageListModel;

// The group chat, titled with the group's name. The opener sets fromType (2), destId,
// groupName, groupModel and preSession. Its info button opens the group detail page, whose
// delegate it is; a new name arrives by "NOTIFICATION_REFRESH_GROUPS_NAME".
class TOGroupChatViewController : public BaseViewController, public TOGroupSituationViewControllerDelegate {
    Q_OBJECT
public:
    explicit TOGroupChatViewController(QObject* parent = nullptr);
    ~TOGroupChatViewController() override;

    void viewDidLoad() override;
    // From a scan (fromSaoyisaoFlag 15) the back action returns to the root of the stack.
    void popViewController() override;

    [[nodiscard]] qint64 fromType() const { return m_fromType; }
    void setFromType(qint64 type) { m_fromType = type; }
    [[nodiscard]] qint64 destId() const { return m_destId; }
    void setDestId(qint64 id) { m_destId = id; }
    [[nodiscard]] QString groupName() const { return m_groupName; }
    void setGroupName(const QString& name) { m_groupName = name; }
    [[nodiscard]] std::shared_ptr<TOGroupModel> groupModel() const { return m_groupModel; }
    void setGroupModel(const std::shared_ptr<TOGroupModel>& group) { m_groupModel = group; }
    [[nodiscard]] std::shared_ptr<TOMessageListModel> preSession() const { return m_preSession; }
    void setPreSession(const std::shared_ptr<TOMessageListModel>& session) { m_preSession = session; }

    // The info button.
    void openGroupSituation();
    void deleteMsgHistory() override;
    [[nodiscard]] qint64 fromSaoyisaoFlag() const { return m_fromSaoyisaoFlag; }
    void setFromSaoyisaoFlag(qint64 flag) { m_fromSaoyisaoFlag = flag; }

private:
    qint64 m_fromType = 2;
    qint64 m_destId = 0;
    QString m_groupName;
    std::shared_ptr<TOGroupModel> m_groupModel;
    std::shared_ptr<TOMessageListModel> m_preSession;
    qint64 m_fromSaoyisaoFlag = 0;
};
