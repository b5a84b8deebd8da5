#pragma once

#include "platform/ui/controllers/ImagePickerController.h"

#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>

class BaseViewController;
class BRFieldCommentCell;
class BRPopupDelegate;
class BRPopupView;
class Button;
class Label;
class QObject;
class QWidget;
class ViewController;

// What the moments screens do alike: the comment box they open, the menus of a post and of a
// comment, the notices bell and the picker of the background picture.
namespace FeedScreens {

// The comment box's placeholder for an answer to name: the word "回复" in the UI language
// followed by the name (a blank between them where the language spaces its words).
[[nodiscard]] QString replyPlaceholder(const QString& name);
// The comment box's placeholder for a comment on name's post: the word "评论" in the UI
// language followed by the name (a blank between them where the language spaces its words).
[[nodiscard]] QString commentPlaceholder(const QString& name);

// Opens the comment box with the placeholder. An empty text is refused with "请输入内容" and
// the box stays; any other text goes to post and the box closes. The box holds screen while it
// is open, so a comment sent after the user left the screen is still posted; only a screen
// deleted outright posts nothing.
void showCommentBox(const QString& placeholder, ViewController* screen, std::function<void(const QString& text)> post);

// Half a second later (the action sheet has gone), an editing picker of source with delegate is
// presented by the topmost controller over the key window's root, or by screen when there is no
// root; *picker is set to it. Nothing happens when screen has gone by then.
// The background picture's source sheet over the key window's root view (screen's view when
// there is none): "请选择图片来源" with "从相机拍摄" (index 0), "从相册选择" (index 1) and "取消"
// (localised). A source chosen goes to chosen with its index, unless screen has gone.
void showBackgroundSourceSheet(ViewController* screen, std::function<void(int index)> chosen);

// The notices bell of a feed or album header in the frame bell ("<prefix>Bell"), with its red
// badge of unread notices at its top right ("<prefix>Badge", hidden at first). A tap on the
// bell runs tapped.
struct NoticeBell {
    Button* bell;
    Label* badge;
};
NoticeBell addNoticeBell(QWidget* header, const QRectF& bell, const QString& prefix, QObject* owner,
                         std::function<void()> tapped);

// Opens the notices list on screen's stack and empties the badge: a list opened while the badge
// showed no count starts cleaned.
void openNotices(ViewController* screen, Label* badge);

// The menu a post's comment button opens: praiseText and "评论" in frame, tagged tag, carrying
// userName, with delegate; shown takes it, and the menu it held before goes.
BRPopupView* postMenu(const QRectF& frame, const QString& praiseText, const QString& userName, int tag,
                      BRPopupDelegate* delegate, QWidget* parent, QPointer<BRPopupView>* shown);

// The menu of a long-pressed comment: "复制", and "删除" on one's own comment (own), beside the
// cell, tagged tag, carrying the comment's text and ids, with delegate; shown takes it, the menu
// it held before goes, and it pops up.
void popupCommentMenu(BRFieldCommentCell* cell, bool own, const QString& text, const QString& feedId,
                      const QString& commentId, int tag, BRPopupDelegate* delegate, QWidget* parent,
                      QPointer<BRPopupView>* shown);

void presentBackgroundPicker(ViewController* screen, ImagePickerController::SourceType source,
                             ImagePickerControllerDelegate* delegate, QPointer<ImagePickerController>* picker);

}  // namespace FeedScreens
