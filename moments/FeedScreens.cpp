#include "moments/FeedScreens.h"
#include "platform/ui/controllers/NavigationController.h"

#include "app/AppLocalizedString.h"
#include "app/BaseViewController.h"
#include "app/TOShowLoding.h"
#include "moments/BRFieldCommentCell.h"
#include "moments/BRMessagesViewController.h"
#include "moments/BRPopupView.h"
#include "moments/XHInputView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QColor>
#include <QEvent>

#include <memory>

namespace FeedScreens {

QString replyPlaceholder(const QString& name)
{
    return LocalizedText::joinWords({AppLocalizedString(QStringLiteral("回复")), name});
}

QString commentPlaceholder(const QString& name)
{
    return LocalizedText::joinWords({AppLocalizedString(QStringLiteral("评论")), name});
}

namespace {

// A closed box stays in the window, hidden: its hold on the screen goes when it closes.
class ReleaseWhenClosed final : public QObject {
public:
    ReleaseWhenClosed(QWidget* box, std::shared_ptr<Retained<ViewController>> held)
        : QObject(box)
        , m_held(std::move(held))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && static_cast<QWidget*>(watched)->isHidden())
            *m_held = {};
        return false;
    }

private:
    std::shared_ptr<Retained<ViewController>> m_held;
};

}  // namespace

void showCommentBox(const QString& placeholder, ViewController* screen, std::function<void(const QString& text)> post)
{
    auto held = std::make_shared<Retained<ViewController>>(screen);
    XHInputView* shown = XHInputView::showWithStyle(
        XHInputView::InputViewStyleDefault,
        [placeholder](XHInputView* box) {
            box->setPlaceholder(placeholder);
            box->setMaxCount(500);
            box->setTextViewBackgroundColor(QColor(239, 239, 244));
            box->setFont(Fonts::systemFont(12));
            box->setSendButtonBackgroundColor(QColor(0, 175, 240));
            box->setSendButtonCornerRadius(4);
            box->setSendButtonTextColor(Qt::white);
        },
        [held, post = std::move(post)](const QString& text) {
            if (!*held)
                return true;
            if (text.isEmpty()) {
                TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("请输入内容")));
                return false;
            }
            post(text);
            return true;
        });
    new ReleaseWhenClosed(shown, held);
}

void showBackgroundSourceSheet(ViewController* screen, std::function<void(int index)> chosen)
{
    auto* sheet = new ActionSheet(AppLocalizedString(QStringLiteral("请选择图片来源")), nullptr,
                                  AppLocalizedString(QStringLiteral("取消")), QString(),
                                  {AppLocalizedString(QStringLiteral("从相机拍摄")), AppLocalizedString(QStringLiteral("从相册选择"))},
                                  screen);
    QPointer<ViewController> self(screen);
    sheet->setClickHandler([self, sheet, chosen = std::move(chosen)](int index) {
        if (self)
            chosen(index);
        sheet->deleteLater();
    });
    Window* window = Window::keyWindow();
    sheet->showInView(window && window->rootViewController() ? window->rootViewController()->view() : screen->view());
}

NoticeBell addNoticeBell(QWidget* header, const QRectF& bell, const QString& prefix, QObject* owner,
                         std::function<void()> tapped)
{
    auto* button = new Button(ButtonType::Custom, header);
    button->setObjectName(prefix + QStringLiteral("Bell"));
    button->setImage(Images::named(QStringLiteral("BellNotice")));
    Geometry::setFrame(button, bell);
    button->addTarget(ControlEventFlag::TouchUpInside, [tapped = std::move(tapped)](Control*) { tapped(); }, owner);

    auto* badge = new Label(header);
    badge->setObjectName(prefix + QStringLiteral("Badge"));
    Geometry::setFrame(badge, QRectF(bell.right() - 5 - 18, bell.y(), 18, 18));
    badge->setCornerRadius(9);
    Geometry::setBackgroundColor(badge, QColor(255, 80, 63));
    badge->setTextColor(Qt::white);
    badge->setTextAlignment(TextAlignment::Center);
    badge->setFont(Fonts::systemFont(12));
    badge->hide();
    return {button, badge};
}

void openNotices(ViewController* screen, Label* badge)
{
    badge->hide();
    auto* messages = new BRMessagesViewController;
    if (badge->text().isEmpty())
        messages->setCleanMessages(true);
    if (auto* base = qobject_cast<BaseViewController*>(screen))
        base->pushViewController(messages);
    else if (NavigationController* navigation = screen->navigationController())
        navigation->pushViewController(messages, true);
    else
        delete messages;
    badge->setText(QString());
}

namespace {

void takeMenu(BRPopupView* menu, int tag, BRPopupDelegate* delegate, QPointer<BRPopupView>* shown)
{
    menu->setTag(tag);
    menu->setDelegate(delegate);
    if (*shown)
        (*shown)->deleteLater();
    *shown = menu;
}

}  // namespace

BRPopupView* postMenu(const QRectF& frame, const QString& praiseText, const QString& userName, int tag,
                      BRPopupDelegate* delegate, QWidget* parent, QPointer<BRPopupView>* shown)
{
    auto* menu = new BRPopupView(frame, {praiseText, AppLocalizedString(QStringLiteral("评论"))}, 5, parent);
    menu->userName = userName;
    takeMenu(menu, tag, delegate, shown);
    return menu;
}

void popupCommentMenu(BRFieldCommentCell* cell, bool own, const QString& text, const QString& feedId,
                      const QString& commentId, int tag, BRPopupDelegate* delegate, QWidget* parent,
                      QPointer<BRPopupView>* shown)
{
    QStringList items{AppLocalizedString(QStringLiteral("复制"))};
    if (own)
        items << AppLocalizedString(QStringLiteral("删除"));
    const QPointF at = cell ? Geometry::convertPoint(QPointF(0, 0), cell, Window::of(cell)) : QPointF();
    auto* menu = new BRPopupView(QRectF(at.x() + 120, at.y() - 12, 60.0 * items.size(), 30), items, 10, parent);
    menu->text = text;
    menu->feedId = feedId;
    menu->commentId = commentId;
    takeMenu(menu, tag, delegate, shown);
    menu->popup();
}

void presentBackgroundPicker(ViewController* screen, ImagePickerController::SourceType source,
                             ImagePickerControllerDelegate* delegate, QPointer<ImagePickerController>* picker)
{
    QPointer<ViewController> self(screen);
    Dispatch::after(500, [self, source, delegate, picker] {
        if (!self)
            return;
        auto* shown = new ImagePickerController(source);
        shown->setAllowsEditing(true);
        shown->setPickerDelegate(delegate);
        *picker = shown;
        Window* window = Window::keyWindow();
        ViewController* root = window ? window->rootViewController() : nullptr;
        while (root && root->presentedViewController())
            root = root->presentedViewController();
        (root ? root : self.data())->presentViewController(shown, true);
    }, screen);
}

}  // namespace FeedScreens
