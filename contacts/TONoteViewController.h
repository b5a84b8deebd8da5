#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/text/TextField.h"

#include <QPointer>

#include <functional>

// The remark editor "备注" of the friend settings: 1 to 10 characters (UTF-16 units). A
// remark it accepts goes to the server; once stored there it is written to the friends
// store, handed to the opener's block and the editor leaves.
class TONoteViewController : public BaseViewController {
    Q_OBJECT
public:
    using GroupNameBlock = std::function<void(const QString& remark)>;

    explicit TONoteViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    [[nodiscard]] QString groupName() const { return m_groupName; }
    void setGroupName(const QString& text) { m_groupName = text; }
    [[nodiscard]] qint64 userId() const { return m_userId; }
    void setUserId(qint64 id) { m_userId = id; }
    void setGroupNameBlock(GroupNameBlock block) { m_groupNameBlock = std::move(block); }
    [[nodiscard]] TextField* changeGroupNameFiled() const { return m_changeGroupNameFiled; }

    void clickToDetermine();

private:
    void showNoteAlert(const QString& message);

    QString m_groupName;
    qint64 m_userId = 0;
    GroupNameBlock m_groupNameBlock;
    QPointer<TextField> m_changeGroupNameFiled;
    bool m_saving = false;
};
