/*
 * Declares a page that holds a phone number and a district text for display and for handing on to
 * the page that changes the number.
 */
#pragma once

#include "app/BaseViewController.h"

#include <QPointer>

class Label;

// Shows the account's current phone number and leads to changing it.
class ChangeTeleNumVc : public BaseViewController {
    Q_OBJECT
public:
    explicit ChangeTeleNumVc(QObject* parent = nullptr);

    [[nodiscard]] QString teleNum() const { return m_teleNum; }
    void setTeleNum(const QString& teleNum);
    [[nodiscard]] QString distric() const { return m_distric; }
    void setDistric(const QString& distric) { m_distric = distric; }

    void viewDidLoad() override;
    void changeNumBtn();

private:
    QString m_teleNum;
    QString m_distric;
    // Null until viewDidLoad creates the label, which is how setTeleNum tells whether there is
    // text to update.
    QPointer<Label> m_numberLabel;
};
