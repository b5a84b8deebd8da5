/*
 * Builds an account form in one pass: a white panel with an account row above a password row, and
 * a confirm button under the panel. creatUI takes its widths from the view's bounds at the moment
 * it runs, so the view needs its size by then.
 */
#include "login/TOAddNewAccountViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"

TOAddNewAccountViewController::TOAddNewAccountViewController(QObject* parent) : BaseViewController(parent) {}

void TOAddNewAccountViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("添加账号")));
    const double width = Geometry::bounds(view()).width();
    auto* panel = new QWidget(view());
    Geometry::setBackgroundColor(panel, Qt::white);
    Geometry::setFrame(panel, QRectF(0, 15, width, 100));
    // Shared by both rows; top is measured inside the panel, so 0 and 50 with a height of 50 fill
    // its 100 exactly.
    const auto makeField = [&](const QString& name, const QString& placeholder, double top) {
        auto* field = new TextField(panel);
        field->setObjectName(name);
        field->setPlaceholder(placeholder);
        field->setFont(Fonts::systemFont(16));
        field->setClearButtonMode(TextField::ViewMode::WhileEditing);
        Geometry::setFrame(field, QRectF(15, top, width - 30, 50));
        return field;
    };
    m_accountTF = makeField(QStringLiteral("accountTF"), AppLocalizedString(QStringLiteral("账号")), 0);
    m_pwdTF = makeField(QStringLiteral("pwdTF"), AppLocalizedString(QStringLiteral("密码")), 50);
    m_pwdTF->setSecureTextEntry(true);
    // Created after the fields, so it is stacked above the account field, whose last half unit it
    // covers (49.5 to 50).
    auto* line = new QWidget(panel);
    Geometry::setBackgroundColor(line, QColor(204, 204, 204));
    Geometry::setFrame(line, QRectF(15, 49.5, width - 15, 0.5));

    m_sureBtn = new Button(ButtonType::Custom, view());
    m_sureBtn->setObjectName(QStringLiteral("sureBtn"));
    m_sureBtn->setTitle(AppLocalizedString(QStringLiteral("确定")));
    m_sureBtn->setTitleColor(Qt::white);
    m_sureBtn->titleLabel()->setFont(Fonts::systemFont(16));
    Geometry::setBackgroundColor(m_sureBtn, QColor(0, 175, 240));
    m_sureBtn->setCornerRadius(5);
    m_sureBtn->setClipsToBounds(true);
    // The panel ends at 15 + 100 = 115, which leaves a gap of 30.
    Geometry::setFrame(m_sureBtn, QRectF(15, 145, width - 30, 46));
}
