#pragma once

#include "platform/ui/controls/Button.h"

#include "app/BaseViewController.h"
#include "platform/ui/text/TextField.h"

#include <QPointer>


// Sets the pay password when the user has none ("payInfo" empty) and changes it otherwise.
// Six digits only. The password goes to the server as typed; after a success the marker of a
// set pay password is stored (never the password), and the screen leaves 1 s later. Every
// press sends, also while a request runs; a failure leaves the fields as typed.
class SetPayCodeVC : public BaseViewController, public TextFieldDelegate {
    Q_OBJECT
public:
    explicit SetPayCodeVC(QObject* parent = nullptr);

    void setNaviTitle(const QString& title) { m_naviTitle = title; }
    [[nodiscard]] QString naviTitle() const { return m_naviTitle; }
    void viewDidLoad() override;
    void setComplete();
    void textChanges(TextField* field);
    bool textFieldShouldReturn(TextField& field) override;

    [[nodiscard]] TextField* textF1() const { return m_textF1; }
    [[nodiscard]] TextField* textF2() const { return m_textF2; }
    [[nodiscard]] Button* setBtn() const { return m_setBtn; }
    [[nodiscard]] bool isChangeMode() const;

    static const QColor kReadyColour;
    static const QColor kIdleColour;
    static constexpr int kLeaveDelayMs = 1000;

private:
    void succeeded(const QString& message);

    QString m_naviTitle;
    QPointer<TextField> m_textF1;
    QPointer<TextField> m_textF2;
    QPointer<Button> m_setBtn;
    bool m_succeeded = false;
};
