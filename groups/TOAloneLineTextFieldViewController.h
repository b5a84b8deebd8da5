#pragma once

#include "app/BaseViewController.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include "platform/ui/text/TextField.h"


// The one-line editor of the user's own nickname in a group: 1 to 10 UTF-16 units without
// spaces. A saved nickname goes to the server, the user's member row, "groupsInfo" (the
// sender name of outgoing group messages) and "NOTIFICATION_REFRESH_GROUPS".
class TOAloneLineTextFieldViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TOAloneLineTextFieldViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    [[nodiscard]] QString groupId() const { return m_groupId; }
    void setGroupId(const QString& groupId) { m_groupId = groupId; }
    [[nodiscard]] TextField* titleTF() const { return m_titleTF; }

    void rightBarButtonItemAction(Button* sender) override;

    // groups with the entry of groupId rebuilt from its id, createTime, createrId, descriptions,
    // detail, headUrl, name and receiveTip (those it has) and the new markName; other entries
    // unchanged. An absent entry is added from the stored group.
    [[nodiscard]] static QVariantList rewriteGroupsInfo(const QVariantList& groups, const QString& groupId,
                                                        const QString& markName);

private:
    QString m_groupId;
    QPointer<TextField> m_titleTF;
};
