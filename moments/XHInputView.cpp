#include "moments/XHInputView.h"

#include "app/AppLocalizedString.h"
#include "app/TextMeasure.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QDateTime>

#include <cfloat>
#include <cmath>

namespace {

// The keyboard's animation duration, shared by every box: the last keyboard's.
double g_inputKeyboardDuration = 0.5;

const QColor kInputSystemBlue(0, 122, 255);
const QColor kInputGroupedBackground(239, 239, 244);
const QColor kInputLightGrey(170, 170, 170);
constexpr double kInputTopLimit = Screen::kStatusBarHeight;

int inputDurationMs(double seconds)
{
    return int(std::lround(seconds * 1000));
}

}  // namespace

XHInputView* XHInputView::showWithStyle(int style, ConfigurationBlock configurationBlock, SendBlock sendBlock)
{
    auto* view = new XHInputView(style, Window::keyWindow());
    view->setObjectName(QStringLiteral("commentInputView"));
    if (configurationBlock)
        configurationBlock(view);
    view->m_sendBlcok = std::move(sendBlock);
    view->QWidget::show();
    view->raise();
    view->show();
    return view;
}

XHInputView::XHInputView(int style, QWidget* parent)
    : View(parent)
    , m_style(style)
{
    setBackgroundColor(Qt::white);
    if (m_style == InputViewStyleLarge)
        setupStyleLargeUI();
    else
        setupStyleDefaultUI();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("UIKeyboardWillShowNotification"),
                       [this](const Notification& n) { keyboardWillAppear(n.userInfo); });
    center.addObserver(this, QStringLiteral("UIKeyboardWillHideNotification"),
                       [this](const Notification&) { keyboardWillDisappear(); });
}

XHInputView::~XHInputView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_bgView)
        m_bgView->deleteLater();
}

void XHInputView::setupStyleDefaultUI()
{
    const double w = Screen::bounds().width();
    setFrame(QRectF(0, Screen::bounds().height(), w, 45));

    m_sendButton = new Button(ButtonType::System, this);
    m_sendButton->setObjectName(QStringLiteral("commentSendButton"));
    Geometry::setFrame(m_sendButton, QRectF(w - 50, 5, 45, 35));
    m_sendButton->setTitle(AppLocalizedString(QStringLiteral("发送")));
    m_sendButton->setTitleColor(kInputSystemBlue);
    m_sendButton->titleLabel()->setFont(Fonts::systemFont(15));
    m_sendButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { sendButtonClick(); }, this);

    m_textView = new TextView(this);
    m_textView->setObjectName(QStringLiteral("commentTextView"));
    Geometry::setFrame(m_textView, QRectF(5, 5, w - 60, 35));
    m_textView->setFont(Fonts::systemFont(14));
    Geometry::setBackgroundColor(m_textView, kInputGroupedBackground);
    m_textView->setDelegate(this);

    m_placeholderLab = new Label(m_textView);
    m_placeholderLab->setObjectName(QStringLiteral("commentPlaceholder"));
    Geometry::setFrame(m_placeholderLab, QRectF(7, 0, Geometry::frame(m_textView).width() - 14, 35));
    m_placeholderLab->setFont(m_textView->font());
    m_placeholderLab->setText(AppLocalizedString(QStringLiteral("请输入...")));
    m_placeholderLab->setTextColor(kInputLightGrey);
    m_placeholderLab->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_sendButtonFrameDefault = Geometry::frame(m_sendButton);
    m_textViewFrameDefault = Geometry::frame(m_textView);
}

void XHInputView::setupStyleLargeUI()
{
    const double w = Screen::bounds().width();
    const double screenHeight = Screen::bounds().height();
    const double h = screenHeight <= 320 ? 90 : screenHeight <= 375 ? 140 : 170;
    setFrame(QRectF(0, screenHeight, w, h));

    m_sendButton = new Button(ButtonType::Custom, this);
    m_sendButton->setObjectName(QStringLiteral("commentSendButton"));
    Geometry::setFrame(m_sendButton, QRectF(w - 68, h - 37, 58, 29));
    m_sendButton->setBackgroundImage(QImage());
    Geometry::setBackgroundColor(m_sendButton, kInputSystemBlue);
    m_sendButton->setTitle(AppLocalizedString(QStringLiteral("发送")));
    m_sendButton->titleLabel()->setFont(Fonts::systemFont(13));
    m_sendButton->setCornerRadius(1.5);
    m_sendButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { sendButtonClick(); }, this);

    m_textBgView = new View(this);
    m_textBgView->setFrame(QRectF(10, 8, w - 20, Geometry::frame(m_sendButton).y() - 16));
    m_textBgView->setBackgroundColor(kInputGroupedBackground);
    const QRectF area = m_textBgView->frame();

    m_textView = new TextView(m_textBgView);
    m_textView->setObjectName(QStringLiteral("commentTextView"));
    Geometry::setFrame(m_textView, QRectF(0, 0, area.width(), area.height() - 20));
    Geometry::setBackgroundColor(m_textView, Qt::transparent);
    m_textView->setFont(Fonts::systemFont(15));
    m_textView->setDelegate(this);

    m_placeholderLab = new Label(m_textView);
    m_placeholderLab->setObjectName(QStringLiteral("commentPlaceholder"));
    Geometry::setFrame(m_placeholderLab, QRectF(7, 0, area.width() - 14, 35));
    m_placeholderLab->setFont(m_textView->font());
    m_placeholderLab->setText(AppLocalizedString(QStringLiteral("请输入...")));
    m_placeholderLab->setTextColor(kInputLightGrey);
    m_placeholderLab->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_countLab = new Label(m_textBgView);
    m_countLab->setObjectName(QStringLiteral("commentCounter"));
    Geometry::setFrame(m_countLab, QRectF(0, area.height() - 20, area.width() - 5, 20));
    m_countLab->setFont(Fonts::systemFont(14));
    m_countLab->setTextColor(kInputLightGrey);
    m_countLab->setTextAlignment(TextAlignment::Right);

    m_sendButtonFrameDefault = Geometry::frame(m_sendButton);
    m_textViewFrameDefault = Geometry::frame(m_textView);
}

View* XHInputView::bgView()
{
    if (!m_bgView) {
        m_bgView = new View(parentWidget());
        m_bgView->setObjectName(QStringLiteral("commentBackdrop"));
        m_bgView->setFrame(Screen::bounds());
        m_bgView->setBackgroundColor(Qt::transparent);
        new TapGesture(m_bgView, [this](GestureRecognizer&) { bgViewClick(); });
    }
    return m_bgView;
}

void XHInputView::show()
{
    if (m_delegate)
        m_delegate->xhInputViewWillShow(this);
    m_textView->setText(QString());
    m_placeholderLab->show();
    Responder::become(m_textView);
    if (m_style == InputViewStyleDefault)
        resetFrameDefault();
    else if (m_maxCount > 0 && m_countLab)
        m_countLab->setText(QStringLiteral("0/%1").arg(m_maxCount));
}

void XHInputView::hide()
{
    if (m_delegate)
        m_delegate->xhInputViewWillHide(this);
    Responder::endEditing(this);
}

void XHInputView::resetFrameDefault()
{
    if (m_showFrameDefault.isValid())
        setFrame(m_showFrameDefault);
    Geometry::setFrame(m_sendButton, m_sendButtonFrameDefault);
    Geometry::setFrame(m_textView, m_textViewFrameDefault);
}

bool XHInputView::isEditing() const
{
    return m_textView && Responder::current() == m_textView;
}

void XHInputView::keyboardWillAppear(const QVariantMap& userInfo)
{
    if (!isEditing())
        return;
    const QRectF keyboard = userInfo.value(QStringLiteral("UIKeyboardFrameEndUserInfoKey")).toRectF();
    g_inputKeyboardDuration = userInfo.value(QStringLiteral("UIKeyboardAnimationDurationUserInfoKey")).toDouble();
    m_riding = true;
    View* backdrop = bgView();
    backdrop->show();
    backdrop->raise();
    raise();
    m_keyboardTop = Screen::bounds().height() - keyboard.height();
    const QRectF current = frame();
    const QRectF target(current.x(), m_keyboardTop - current.height(), current.width(), current.height());
    Animation::animate(
        inputDurationMs(g_inputKeyboardDuration),
        [this, target, backdrop] {
            setFrame(target);
            backdrop->setBackgroundColor(QColor(0, 0, 0, int(0.3 * 255)));
        },
        [this](bool) { m_showFrameDefault = frame(); });
}

void XHInputView::keyboardWillDisappear()
{
    // The text view has already given up the keyboard: the box that rode on it goes with it.
    if (!m_riding)
        return;
    m_riding = false;
    const QRectF current = frame();
    const QRectF target(current.x(), Screen::bounds().height(), current.width(), current.height());
    QPointer<View> backdrop = m_bgView;
    Animation::animate(
        inputDurationMs(g_inputKeyboardDuration),
        [this, target, backdrop] {
            setFrame(target);
            if (backdrop)
                backdrop->setBackgroundColor(Qt::transparent);
        },
        [this, backdrop](bool) {
            if (backdrop)
                backdrop->hide();
            QWidget::hide();
        });
}

void XHInputView::textViewDidChange(TextView& view)
{
    if (m_adjusting)
        return;
    QString text = view.text();
    if (text.size() > kTextLimit) {
        // Warned only: the text stays as it is and nothing else changes.
        ProgressHUD* hud = ProgressHUD::showAddedTo(Window::of(this) ? static_cast<QWidget*>(Window::of(this)) : this, true);
        hud->setMode(ProgressHUD::Mode::Info);
        hud->setLabelText(QStringLiteral("不能超过500个字符"));
        hud->hide(true, 1500);
        return;
    }
    m_placeholderLab->setVisible(text.isEmpty());
    if (m_maxCount > 0 && text.size() >= m_maxCount) {
        if (text.size() > m_maxCount) {
            text = text.left(m_maxCount);
            m_adjusting = true;
            view.setText(text);
            m_adjusting = false;
        }
        if (m_style == InputViewStyleLarge && m_countLab)
            m_countLab->setText(QStringLiteral("%1/%2").arg(text.size()).arg(m_maxCount));
    } else if (m_style == InputViewStyleLarge && m_countLab && m_maxCount > 0) {
        m_countLab->setText(QStringLiteral("%1/%2").arg(text.size()).arg(m_maxCount));
    }
    if (m_style != InputViewStyleDefault)
        return;

    const double w = Screen::bounds().width();
    const double textHeight = string(text, m_textView->font(), Geometry::frame(m_textView).width());
    const QRectF stored = m_showFrameDefault.isValid() ? m_showFrameDefault : frame();
    if (textHeight + 10 >= 45) {
        // Grows upward, its bottom on the keyboard, but never past the top of the free area.
        const double bottom = stored.bottom();
        const double height = std::min(textHeight + 10, bottom - kInputTopLimit);
        const QRectF box(stored.x(), bottom - height, stored.width(), height);
        const QSizeF sendSize = m_sendButtonFrameDefault.size();
        const QRectF send(w - 5 - sendSize.width(), height - 5 - sendSize.height(), sendSize.width(), sendSize.height());
        const QRectF textFrame(5, 5, m_textViewFrameDefault.width(), height - 10);
        Animation::animate(300, [this, box, send, textFrame] {
            setFrame(box);
            Geometry::setFrame(m_sendButton, send);
            Geometry::setFrame(m_textView, textFrame);
        });
    } else {
        Animation::animate(300, [this] { resetFrameDefault(); });
    }
}

void XHInputView::sendButtonClick()
{
    if (!m_sendBlcok)
        return;
    if (m_sendBlcok(m_textView->text()))
        hide();
}

void XHInputView::bgViewClick()
{
    hide();
}

double XHInputView::string(const QString& text, const QFont& font, double width)
{
    const QSizeF size = TextMeasure::measure(text, font, width, FLT_MAX);
    return std::ceil(size.height());
}

void XHInputView::setMaxCount(int maxCount)
{
    m_maxCount = maxCount;
    if (m_style == InputViewStyleLarge && m_countLab)
        m_countLab->setText(QStringLiteral("0/%1").arg(maxCount));
}

void XHInputView::setFont(const QFont& font)
{
    m_font = font;
    m_textView->setFont(font);
    m_placeholderLab->setFont(m_textView->font());
}

void XHInputView::setPlaceholder(const QString& placeholder)
{
    m_placeholder = placeholder;
    m_placeholderLab->setText(placeholder);
}

void XHInputView::setPlaceholderColor(const QColor& color)
{
    m_placeholderColor = color;
    m_placeholderLab->setTextColor(color);
    if (m_countLab)
        m_countLab->setTextColor(color);
}

void XHInputView::setTextViewBackgroundColor(const QColor& color)
{
    m_textViewBackgroundColor = color;
    if (m_textBgView)
        m_textBgView->setBackgroundColor(color);
}

void XHInputView::setSendButtonBackgroundColor(const QColor& color)
{
    m_sendButtonBackgroundColor = color;
    Geometry::setBackgroundColor(m_sendButton, color);
}

void XHInputView::setSendButtonTitle(const QString& title)
{
    m_sendButtonTitle = title;
    m_sendButton->setTitle(title);
}

void XHInputView::setSendButtonCornerRadius(double radius)
{
    m_sendButtonCornerRadius = radius;
    m_sendButton->setCornerRadius(radius);
}

void XHInputView::setSendButtonFont(const QFont& font)
{
    m_sendButtonFont = font;
    m_sendButton->titleLabel()->setFont(font);
}

void XHInputView::setSendButtonTextColor(const QColor& color)
{
    m_sendButtonTextColor = color;
    m_sendButton->setTitleColor(color);
}
