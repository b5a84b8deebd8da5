#include "moments/FeedScreens.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "moments/XHInputView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/text/Fonts.h"

#include <QColor>

namespace FeedScreens {

QString replyPlaceholder(const QString& name)
{
    return AppLocalizedString(QStringLiteral("回复%1")).arg(name);
}

void showCommentBox(const QString& placeholder, QObject* screen, std::function<void(const QString& text)> post)
{
    QPointer<QObject> alive(screen);
    XHInputView::showWithStyle(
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
        [alive, post = std::move(post)](const QString& text) {
            if (!alive)
                return true;
            if (text.isEmpty()) {
                TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("请输入内容")));
                return false;
            }
            post(text);
            return true;
        });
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
