#pragma once

#include "platform/ui/controllers/ImagePickerController.h"

#include <QPointer>
#include <QString>

#include <functional>

class QObject;
class ViewController;

// What the moments screens do alike: the comment box they open and the picker of the
// background picture.
namespace FeedScreens {

// The comment box's placeholder for an answer to name: "回复" and the name in Chinese, an
// invitation to reply in the UI language's own word order.
[[nodiscard]] QString replyPlaceholder(const QString& name);

// Opens the comment box with the placeholder. An empty text is refused with "请输入内容" and
// the box stays; any other text goes to post, unless screen has gone meanwhile (the box closes).
void showCommentBox(const QString& placeholder, QObject* screen, std::function<void(const QString& text)> post);

// Half a second later (the action sheet has gone), an editing picker of source with delegate is
// presented by the topmost controller over the key window's root, or by screen when there is no
// root; *picker is set to it. Nothing happens when screen has gone by then.
void presentBackgroundPicker(ViewController* screen, ImagePickerController::SourceType source,
                             ImagePickerControllerDelegate* delegate, QPointer<ImagePickerController>* picker);

}  // namespace FeedScreens
