#pragma once

#include "app/BaseViewController.h"

#include <QPointer>
#include <QString>

#include <functional>
#include "platform/ui/text/TextField.h"


// The owner's group rename screen: one field and "保存". A name is 1 to 6 UTF-16 units without
// spaces; a saved name goes to the server, the group store and the group's conversation row.
class TOGroupNameViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TOGroupNameViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    [[nodiscard]] qint64 groupId() const { return m_groupId; }
    void setGroupId(qint64 id) { m_groupId = id; }
    [[nodiscard]] QString groupName() const { return m_groupName; }
    void setGroupName(const QString& name) { m_groupName = name; }
    void setGroupNameBlock(std::function<void(const QString&)> block) { m_groupNameBlock = std::move(block); }
    [[nodiscard]] TextField* changeGroupNameFiled() const { return m_changeGroupNameFiled; }

    void creatTextFiled();
    void clickToDeterMine();

    // The alert text for a name that breaks the rules (no space, not empty, at most maxUnits
    // UTF-16 units), in that order; empty for a good name.
    [[nodiscard]] static QString ruleMessageFor(const QString& text, int maxUnits, const QString& tooLongMessage);

private:
    void alertRule(const QString& message);

    qint64 m_groupId = 0;
    QString m_groupName;
    std::function<void(const QString&)> m_groupNameBlock;
    QPointer<TextField> m_changeGroupNameFiled;
};
