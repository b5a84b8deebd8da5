/*
 * Tests form text rule by rule and stops at the first one broken, so a call shows at most one
 * alert. The mobile and password checks put up their message before returning false; the email
 * check only returns its answer.
 */
#include "login/RCDTextFieldValidate.h"

#include "platform/ui/overlays/AlertView.h"

#include <QRegularExpression>

namespace {

void showAlert(const QString& message)
{
    auto* alert = new AlertView(QString(), message, nullptr, QStringLiteral("确定"));
    alert->show();
}

}  // namespace

bool RCDTextFieldValidate::validateMobile(const QString& mobile)
{
    if (mobile.isEmpty()) {
        showAlert(QStringLiteral("手机号码不能为空！"));
        return false;
    }
    // Whole-text anchoring makes a trailing newline fail, which $ alone would let through. The
    // class after 15 takes a digit other than 4: 15012345678 passes, 15412345678 does not.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("^((13[0-9])|(15[^4,\\D])|(18[0,0-9]))\\d{8}$")),
        QRegularExpression::UseUnicodePropertiesOption);
    if (!pattern.match(mobile).hasMatch()) {
        showAlert(QStringLiteral("手机号码格式不正确！"));
        return false;
    }
    return true;
}

bool RCDTextFieldValidate::validateEmail(const QString& email)
{
    if (email.isEmpty())
        return false;
    static const QRegularExpression pattern(
        QStringLiteral("^\\w+([-+.]\\w+)*@\\w+([-.]\\w+)*\\.\\w+([-.]\\w+)*\\z"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(email).hasMatch();
}

bool RCDTextFieldValidate::validatePassword(const QString& password)
{
    if (password.isEmpty()) {
        showAlert(QStringLiteral("密码不能为空！"));
        return false;
    }
    if (password.contains(QLatin1Char(' '))) {
        showAlert(QStringLiteral("密码中不能有空格!"));
        return false;
    }
    return true;
}
