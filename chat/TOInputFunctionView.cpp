#include "chat/TOInputFunctionView.h"

#include "app/AppLocalizedString.h"
#include "app/BRDevice.h"
#include "app/StringExtension.h"
#include "chat/MutableAttributedStringEmoji.h"
#include "platform/media/CapturePermission.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/text/Label.h"

namespace {

const QColor kInputBorder = Color::rgb(139, 142, 148);

Button* inputBarImageButton(const QString& normal, const QString& selected, QWidget* parent)
{
    auto* button = new Button(ButtonType::Custom, parent);
    button->setImage(Images::named(normal), ControlStateFlag::Normal);
    button->setImage(Images::named(normal), ControlStateFlag::Highlighted);
    button->setImage(Images::named(selected), ControlStateFlag::Selected);
    button->setImage(Images::named(selected), ControlState(ControlStateFlag::Selected) | ControlStateFlag::Highlighted);
    return button;
}

}  // namespace

TOInputFunctionView::TOInputFunctionView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setObjectName(QStringLiteral("inputFunctionView"));
    const double W = frame.width();
    const double H = frame.height();
    setBackgroundColor(Color::rgb(247, 247, 248));

    m_voiceButton = inputBarImageButton(QStringLiteral("chat_voice"), QStringLiteral("chat_keyboard"), this);
    m_voiceButton->setObjectName(QStringLiteral("inputVoiceButton"));
    m_voiceButton->setTag(kVoiceTag);
    Geometry::setFrame(m_voiceButton, QRectF(0, 0, 35, H));

    m_addButton = inputBarImageButton(QStringLiteral("chat_add"), QStringLiteral("chat_keyboard"), this);
    m_addButton->setObjectName(QStringLiteral("inputAddButton"));
    m_addButton->setTag(kAddTag);
    Geometry::setFrame(m_addButton, QRectF(W - 35, 0, 35, H));

    m_emojiButton = inputBarImageButton(QStringLiteral("chat_emoji"), QStringLiteral("chat_keyboard"), this);
    m_emojiButton->setObjectName(QStringLiteral("inputEmojiButton"));
    m_emojiButton->setTag(kEmojiTag);
    Geometry::setFrame(m_emojiButton, QRectF(W - 70, 0, 35, H));

    for (Button* button : {m_voiceButton, m_addButton, m_emojiButton})
        button->addTarget(ControlEventFlag::TouchUpInside, [this, button](Control*) { buttonOnClick(button); }, this);

    const QRectF textFrame(40, 7, W - 115, H - 14);
    m_textView = new TOTextView(textFrame, this);
    m_textView->setObjectName(QStringLiteral("inputTextView"));
    Geometry::setCornerRadius(m_textView, 5);
    Geometry::setBorder(m_textView, 0.5, kInputBorder);
    m_textView->setReturnKeyType(KeyInput::ReturnKeyType::Send);
    m_textView->setLineNum(5);
    m_textView->setTextViewDelegate(this);
    m_textView->setDelegate(this);

    m_pressVoiceButton = new Button(ButtonType::Custom, this);
    m_pressVoiceButton->setObjectName(QStringLiteral("pressVoiceButton"));
    Geometry::setFrame(m_pressVoiceButton, textFrame);
    m_pressVoiceButton->setBackgroundImage(Images::withColor(Qt::white), ControlStateFlag::Normal);
    m_pressVoiceButton->setBackgroundImage(Images::withColor(Color::rgb(208, 208, 208)), ControlStateFlag::Highlighted);
    m_pressVoiceButton->setBorder(0.5, kInputBorder);
    m_pressVoiceButton->setCornerRadius(5);
    QFont titleFont = m_pressVoiceButton->titleLabel()->font();
    titleFont.setPixelSize(15);
    m_pressVoiceButton->titleLabel()->setFont(titleFont);
    m_pressVoiceButton->setTitleColor(Color::rgb(101, 101, 101), ControlStateFlag::Normal);
    m_pressVoiceButton->setTitle(AppLocalizedString(QStringLiteral("按住说话")), ControlStateFlag::Normal);
    m_pressVoiceButton->setTitle(AppLocalizedString(QStringLiteral("松开结束")), ControlStateFlag::Highlighted);
    m_pressVoiceButton->hide();
    m_pressVoiceButton->addTarget(ControlEventFlag::TouchDown, [this](Control*) { pressVoiceButtonTouchDown(); }, this);
    m_pressVoiceButton->addTarget(ControlEvents(ControlEventFlag::TouchUpOutside) | ControlEventFlag::TouchCancel,
                                  [this](Control*) { pressVoiceButtonTouchUpOutside(); }, this);
    m_pressVoiceButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { pressVoiceButtonTouchUpInside(); }, this);
    m_pressVoiceButton->addTarget(ControlEventFlag::TouchDragExit, [this](Control*) { pressVoiceButtonTouchDragExit(); }, this);
    m_pressVoiceButton->addTarget(ControlEventFlag::TouchDragEnter, [this](Control*) { pressVoiceButtonTouchDragEnter(); }, this);
}

void TOInputFunctionView::buttonOnClick(Button* button)
{
    if (!button)
        return;
    const bool selected = !button->isSelected();
    switch (button->tag()) {
    case kVoiceTag:
        m_voiceButton->setSelected(selected);
        m_emojiButton->setSelected(false);
        m_addButton->setSelected(false);
        m_pressVoiceButton->setVisible(selected);
        m_textView->setVisible(!selected);
        if (m_delegate)
            m_delegate->didClickOnVoiceButtonWithSelected(selected);
        break;
    case kEmojiTag:
        m_emojiButton->setSelected(selected);
        m_addButton->setSelected(false);
        m_voiceButton->setSelected(false);
        m_pressVoiceButton->hide();
        m_textView->show();
        if (m_delegate)
            m_delegate->didClickOnEmojiButtonWithSelected(selected);
        break;
    case kAddTag:
        m_addButton->setSelected(selected);
        m_emojiButton->setSelected(false);
        m_voiceButton->setSelected(false);
        m_pressVoiceButton->hide();
        m_textView->show();
        if (m_delegate)
            m_delegate->didClickOnAddButtonWithSelected(selected);
        break;
    default:
        break;
    }
}

void TOInputFunctionView::resetButtonState()
{
    m_voiceButton->setSelected(false);
    m_emojiButton->setSelected(false);
    m_addButton->setSelected(false);
}

bool TOInputFunctionView::checkAuthStatus(bool alert)
{
    const auto status = CapturePermission::audioAuthorizationStatus();
    const bool refused = status == CapturePermission::Status::Restricted || status == CapturePermission::Status::Denied;
    if (!refused)
        return true;
    if (!alert)
        return false;
    auto* controller = new AlertController(AppLocalizedString(QStringLiteral("提示")),
                                           AppLocalizedString(QStringLiteral("请打开麦克风权限")));
    controller->addAction(AppLocalizedString(QStringLiteral("取消")), AlertAction::Style::Cancel);
    QPointer<TOInputFunctionView> self(this);
    controller->addAction(AppLocalizedString(QStringLiteral("确定")), AlertAction::Style::Default, [self](AlertAction&) {
        if (self)
            self->requetSettingForAuth();
    });
    if (ViewController* current = BRDevice::currentDevice().getCurrentVC())
        current->presentViewController(controller, true);
    else
        delete controller;
    return false;
}

void TOInputFunctionView::requetSettingForAuth()
{
    (void)CapturePermission::openSettings();
}

bool TOInputFunctionView::IsRecord()
{
    bool granted = true;
    CapturePermission::requestRecordPermission([&granted](bool answer) { granted = answer; });
    return granted;
}

TOInputFunctionView::~TOInputFunctionView()
{
    // An overlay never shown has no other owner.
    if (m_recordView && !m_recordView->parentWidget())
        delete m_recordView;
}

TORecordView* TOInputFunctionView::recordView()
{
    if (!m_recordView) {
        const QRectF screen = Screen::bounds();
        m_recordView = new TORecordView(QRectF(screen.center() - QPointF(75, 75), QSizeF(150, 150)));
        m_recordView->setDelegate(this);
        m_recordView->hide();
    }
    return m_recordView;
}

void TOInputFunctionView::recordViewReachMaxRecordTime()
{
    if (m_delegate)
        m_delegate->didCancelRecordingVoiceAction(recordView());
}

void TOInputFunctionView::pressVoiceButtonTouchDown()
{
    if (checkAuthStatus(true) && m_delegate)
        m_delegate->didStartRecordingVoiceAction(recordView());
}

void TOInputFunctionView::pressVoiceButtonTouchUpOutside()
{
    if (checkAuthStatus(false) && m_delegate)
        m_delegate->didCancelRecordingVoiceAction(recordView());
}

void TOInputFunctionView::pressVoiceButtonTouchUpInside()
{
    m_pressVoiceButton->setEnabled(false);
    if (checkAuthStatus(false) && m_delegate)
        m_delegate->didFinishRecoingVoiceAction(recordView());
    m_pressVoiceButton->setEnabled(true);
}

void TOInputFunctionView::pressVoiceButtonTouchDragExit()
{
    if (m_delegate)
        m_delegate->didDragOutsideAction(recordView());
}

void TOInputFunctionView::pressVoiceButtonTouchDragEnter()
{
    if (m_delegate)
        m_delegate->didDragInsideAction(recordView());
}

void TOInputFunctionView::textViewDidChangeHeight(TOTextView&, double height)
{
    const QRectF old = frame();
    const double newHeight = height + 14;
    const double d = newHeight - old.height();
    setFrame(QRectF(old.x(), old.y() - d, old.width(), newHeight));
    if (m_delegate)
        m_delegate->inputFunctionViewDidChangeHeight(*this, d);
}

void TOInputFunctionView::textViewDidBeginEditing(TextView&)
{
    resetButtonState();
}

bool TOInputFunctionView::textViewShouldChangeText(TextView& view, int, int, const QString& replacement)
{
    if (view.length() == 0 && replacement.isEmpty())
        return false;
    if (replacement == QLatin1String("\n")) {
        if (!StringExtension::isBlankWithStr(view.text())) {
            const QString plain = m_textView->text();
            if (m_delegate)
                m_delegate->didSendMesage(plain);
            m_textView->setText(QString());
        }
        return false;
    }
    return true;
}

void TOInputFunctionView::textViewDidChangeSelection(TextView& view)
{
    const QRectF caret = view.caretRect();
    const QMarginsF inset = view.contentInset();
    const double overflow =
        (caret.y() + caret.height()) - (view.contentOffset().y() + view.height() - inset.bottom() - inset.top());
    if (overflow > 0) {
        const QPointF offset(view.contentOffset().x(), view.contentOffset().y() + overflow + 7);
        QPointer<TextView> target(&view);
        Animation::animate(200, [target, offset] {
            if (target)
                target->setContentOffset(offset);
        });
    }
}
