#pragma once

#include "platform/ui/text/Label.h"
#include "app/BaseViewController.h"
#include "platform/ui/text/TextField.h"

#include <QPointer>


// A form for a new password typed twice under the account name. "保存" checks the entries and
// reports the first rule that fails; when all pass it closes the keyboard and does nothing more
// (no server call, nothing stored).
class TOSetNewPasswordViewController : public BaseViewController, public TextFieldDelegate {
    Q_OBJECT
public:
    explicit TOSetNewPasswordViewController(QObject* parent = nullptr);

    // The account name shown on the first row.
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    [[nodiscard]] Label* accountLabel() const { return m_accountLabel; }
    [[nodiscard]] Label* accountValueLabel() const { return m_accountValueLabel; }
    [[nodiscard]] QWidget* accountLineView() const { return m_accountLineView; }
    [[nodiscard]] TextField* passwordTextField() const { return m_passwordTextField; }
    [[nodiscard]] QWidget* passwordLineView() const { return m_passwordLineView; }
    [[nodiscard]] TextField* surePasswordTextField() const { return m_surePasswordTextField; }
    [[nodiscard]] Label* passwordLable() const { return m_passwordLable; }
    [[nodiscard]] Label* againLable() const { return m_againLable; }
    // Widths of the three captions.
    [[nodiscard]] double accountLayout() const { return m_accountLayout; }
    [[nodiscard]] double passwordLayout() const { return m_passwordLayout; }
    [[nodiscard]] double againPasswordLayout() const { return m_againPasswordLayout; }

    void viewDidLoad() override;
    void customNavigationBar();
    void setSubViewsInSelfView();
    void saveButtonOnClick();
    void touchesEnded(const QList<Touch>& touches) override;
    bool textFieldShouldReturn(TextField& field) override;

    // The first failing rule's text for the two entries, or an empty text when all pass.
    [[nodiscard]] static QString firstFailingRule(const QString& password, const QString& again);

    static constexpr double kNoticeSeconds = 0.8;

private:
    void layoutRows();

    QString m_name;
    QPointer<Label> m_accountLabel;
    QPointer<Label> m_accountValueLabel;
    QPointer<QWidget> m_accountLineView;
    QPointer<TextField> m_passwordTextField;
    QPointer<QWidget> m_passwordLineView;
    QPointer<TextField> m_surePasswordTextField;
    QPointer<Label> m_passwordLable;
    QPointer<Label> m_againLable;
    double m_accountLayout = 0;
    double m_passwordLayout = 0;
    double m_againPasswordLayout = 0;
};
