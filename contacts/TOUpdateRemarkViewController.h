#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/text/TextField.h"

#include <QPointer>

// Sets a friend's remark name: 2 to 10 text units, saved on the server, then in the friends
// store and the friend's conversation row; announces it and returns after 0.25 s.
class TOUpdateRemarkViewController : public BaseViewController, public TextFieldDelegate {
    Q_OBJECT
public:
    explicit TOUpdateRemarkViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void touchesEnded(const QList<Touch>& touches) override;

    // The name the field starts with (the remark, else the nickname).
    [[nodiscard]] QString remark() const { return m_remark; }
    void setRemark(const QString& remark) { m_remark = remark; }
    // The friend's user id (required).
    [[nodiscard]] QString destId() const { return m_destId; }
    void setDestId(const QString& id) { m_destId = id; }
    [[nodiscard]] TextField* textField() const { return m_textField; }

    void customNavigationBar();
    void setSubViewsInSelfView();
    void saveButtonOnClick();
    bool textFieldShouldReturn(TextField& field) override;

private:
    QString m_remark;
    QString m_destId;
    QPointer<TextField> m_textField;
};
