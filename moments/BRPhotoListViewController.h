#pragma once

#include "app/BaseViewController.h"

#include <QString>

// One user's moments album, titled by its opener; the album itself comes with the moments feed.
class BRPhotoListViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit BRPhotoListViewController(QObject* parent = nullptr);

    [[nodiscard]] QString friendId() const { return m_friendId; }
    void setFriendId(const QString& id) { m_friendId = id; }
    [[nodiscard]] QString contactId() const { return m_contactId; }
    void setContactId(const QString& id) { m_contactId = id; }

private:
    QString m_friendId;
    QString m_contactId;
};
