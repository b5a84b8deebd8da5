#include "profile/TOGiveAdviceViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringSize.h"
#include "app/TOShowMessage.h"

#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TOGiveAdviceViewController::TOGiveAdviceViewController(QObject* parent) : BaseViewController(parent)
{
    setObjectName(QStringLiteral("adviceScreen"));
}

void TOGiveAdviceViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    loadForm();
    customNavigationBar();
    setSubViewsInSelfView();
}

void TOGiveAdviceViewController::loadForm()
{
    const double width = Geometry::bounds(view()).width();
    m_bgView = new View(QRectF(0, 10, width, 200), view());
    Geometry::setBackgroundColor(m_bgView, Qt::white);
    m_textView = new TextView(QRectF(10, 5, width - 20, 140), m_bgView);
    m_textView->setObjectName(QStringLiteral("adviceText"));
    m_textView->setFont(Fonts::systemFont(16));
    m_placeHolderLabel = new Label(AppLocalizedString(QStringLiteral("请输入您对我们的建议")), m_bgView);
    m_placeHolderLabel->setObjectName(QStringLiteral("advicePlaceholder"));
    m_placeHolderLabel->setFont(Fonts::systemFont(16));
    m_placeHolderLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    Geometry::setFrame(m_placeHolderLabel, QRectF(15, 12, width - 30, 20));
    m_textField = new TextField(QRectF(0, 155, width, 45), m_bgView);
    m_textField->setObjectName(QStringLiteral("adviceContact"));
    m_textField->setFont(Fonts::systemFont(16));
    m_showLabel = new Label(AppLocalizedString(QStringLiteral("您的建议会帮助我们做得更好，感谢您的支持。")), view());
    m_showLabel->setFont(Fonts::systemFont(13));
    Geometry::setFrame(m_showLabel, QRectF(10, 220, width - 20, 0));
}

void TOGiveAdviceViewController::customNavigationBar()
{
    setTitle(AppLocalizedString(QStringLiteral("提建议")));
    auto* send = new BarButtonItem(QStringLiteral("发送"), BarButtonItem::Style::Plain,
                                   [this](BarButtonItem&) { sendButtonOnClick(); }, navigationItem());
    send->setObjectName(QStringLiteral("adviceSend"));
    send->setTintColor(QColor(64, 194, 46));
    send->setFont(Fonts::systemFont(16));
    navigationItem()->setRightBarButtonItem(send);
}

void TOGiveAdviceViewController::setSubViewsInSelfView()
{
    const double width = Screen::bounds().width();
    Geometry::setBackgroundColor(view(), QColor(235, 235, 235));
    m_textView->setDelegate(this);
    m_textView->setContentInset(QMarginsF(0, 0, 0, 10));
    m_placeHolderLabel->setTextColor(QColor::fromRgbF(0, 0, 0, 0.3));
    m_textField->setPlaceholder(AppLocalizedString(QStringLiteral("邮箱或手机等联系方式")));
    m_textField->setPlaceholderColor(QColor::fromRgbF(0, 0, 0, 0.3));
    m_textField->setDelegate(this);
    m_textField->setLeftView(new View(QRectF(0, 0, 10, 45)));
    m_textField->setLeftViewMode(TextField::ViewMode::Always);
    m_showLabel->setNumberOfLines(0);
    m_showLabel->setTextColor(QColor::fromRgbF(0, 0, 0, 0.4));
    // The explanation is as tall as its text needs.
    const QSizeF size = StringSize::returnStrSizeWithFont(m_showLabel->text(), m_showLabel->font(), QSizeF(width - 20, 1e6));
    QRectF frame = Geometry::frame(m_showLabel);
    frame.setHeight(size.height());
    Geometry::setFrame(m_showLabel, frame);
}

void TOGiveAdviceViewController::touchesEnded(const QList<Touch>& touches)
{
    BaseViewController::touchesEnded(touches);
    Responder::endEditing(view());
}

void TOGiveAdviceViewController::textViewDidChange(TextView& textView)
{
    m_placeHolderLabel->setVisible(textView.text().isEmpty());
}

bool TOGiveAdviceViewController::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

void TOGiveAdviceViewController::sendButtonOnClick()
{
    if (m_textView->text().isEmpty()) {
        TOShowMessage::showOnKeyWindowWithMessage(AppLocalizedString(QStringLiteral("请输入您对我们的建议")), 0.8);
        return;
    }
    if (m_textField->text().isEmpty()) {
        TOShowMessage::showOnKeyWindowWithMessage(AppLocalizedString(QStringLiteral("请填写您的联系方式")), 0.8);
        return;
    }
    Responder::endEditing(view());
}
