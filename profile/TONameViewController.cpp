#include "profile/TONameViewController.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowMessage.h"

#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/text/Fonts.h"

TONameViewController::TONameViewController(QObject* parent) : BaseViewController(parent)
{
    setObjectName(QStringLiteral("nameEditor"));
}

void TONameViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    const bool nameType = isNameType();
    setTitle(AppLocalizedString(nameType ? QStringLiteral("昵称") : QStringLiteral("修改个性签名")));
    auto* confirmItem = new BarButtonItem(AppLocalizedString(QStringLiteral("确定")), BarButtonItem::Style::Plain,
                                          [this](BarButtonItem&) { confirm(); }, navigationItem());
    confirmItem->setObjectName(QStringLiteral("nameConfirm"));
    confirmItem->setTintColor(Qt::white);
    confirmItem->setFont(Fonts::systemFont(16));
    navigationItem()->setRightBarButtonItem(confirmItem);

    Geometry::setBackgroundColor(view(), QColor(235, 235, 235));
    m_textField = new TextField(QRectF(0, 20, Geometry::bounds(view()).width(), 44), view());
    m_textField->setObjectName(QStringLiteral("nameField"));
    Geometry::setBackgroundColor(m_textField, Qt::white);
    m_textField->setFont(Fonts::systemFont(15));
    m_textField->setText(name);
    m_textField->setDelegate(this);
    m_textField->setClearButtonMode(TextField::ViewMode::WhileEditing);
    m_textField->setLeftView(new View(QRectF(0, 0, 20, 44)));
    m_textField->setLeftViewMode(TextField::ViewMode::Always);
    m_textField->setPlaceholder(
        AppLocalizedString(nameType ? QStringLiteral("请输入内容") : QStringLiteral("请输入个性签名")));
}

void TONameViewController::touchesBegan(const QList<Touch>& touches)
{
    BaseViewController::touchesBegan(touches);
    Responder::endEditing(view());
}

bool TONameViewController::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

void TONameViewController::confirm()
{
    Responder::endEditing(view());
    const QString text = m_textField ? m_textField->text() : name;
    if (text.isEmpty()) {
        TOShowMessage::showOnKeyWindowWithMessage(AppLocalizedString(QStringLiteral("请输入内容")), 0.8);
        return;
    }
    if (text.size() > kMaxLength) {
        TOShowMessage::showOnKeyWindowWithMessage(
            AppLocalizedString(isNameType() ? QStringLiteral("昵称不能超过10个字符")
                                            : QStringLiteral("个性签名不能超过10个字符")),
            0.8);
        return;
    }
    if (changeNameBlock)
        changeNameBlock(text);
    if (NavigationController* navigation = navigationController())
        navigation->popViewController(true);
}
