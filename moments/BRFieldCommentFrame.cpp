#include "moments/BRFieldCommentFrame.h"

#include "app/AppLocalizedString.h"
#include "app/TextMeasure.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"

#include <cfloat>
#include <typeinfo>

bool BRFieldCommentFrame::isPostDetailController(const ViewController* controller)
{
    if (!controller)
        return false;
    if (controller->inherits("BRPhotoDetailViewController"))
        return true;
    return QByteArray(typeid(*controller).name()).endsWith("BRPhotoDetailViewController");
}

QString BRFieldCommentFrame::lineText(const BRFeedCommentModel& c)
{
    if (c.replyUserId == QLatin1String("0"))
        return QStringLiteral("%1: %2").arg(c.userName, c.commentText);
    return QStringLiteral("%1 %2 %3: %4").arg(c.userName, AppLocalizedString(QStringLiteral("回复")), c.replyUserName,
                                              c.commentText);
}

QString BRFieldCommentFrame::titleText(const BRFeedCommentModel& c)
{
    if (c.replyUserId == QLatin1String("0"))
        return c.userName;
    return QStringLiteral("%1 %2 %3").arg(c.userName, AppLocalizedString(QStringLiteral("回复")), c.replyUserName);
}

void BRFieldCommentFrame::setComment(const BRFeedCommentModel& comment)
{
    m_comment = comment;
    const double w = Screen::bounds().width();
    const QFont font = Fonts::systemFont(14);
    backViewF = QRectF(0, 0, w, 0);
    contentLabelF = commentLF = iconViewF = titleLF = contentLF = QRectF();
    m_author = BRCommentUserModel{comment.userName, comment.userId};
    m_answered = BRCommentUserModel{comment.replyUserName, comment.replyUserId};

    const QSizeF line = TextMeasure::measure(lineText(comment), font, w - 20, FLT_MAX);
    contentLabelF = QRectF(10, 0, line.width(), line.height());

    if (!isPostDetailForm()) {
        backViewF = QRectF(0, 0, w, contentLabelF.height() + 5);
        cellHeight = backViewF.height();
        return;
    }
    commentLF = m_indexPathRow == 0 ? QRectF(15, 0, w - 15, 30) : QRectF();
    iconViewF = QRectF(15, m_indexPathRow == 0 ? commentLF.bottom() + 10 : 10, 40, 40);
    const QSizeF title = TextMeasure::measure(titleText(comment), font, w - 20, FLT_MAX);
    titleLF = QRectF(iconViewF.right() + 10, iconViewF.y(), title.width(), title.height());
    const QSizeF text = TextMeasure::measure(comment.commentText, font, w - titleLF.x() - 10, FLT_MAX);
    contentLF = QRectF(titleLF.x(), titleLF.bottom() + 10, text.width(), text.height());
    const double bottom = contentLF.bottom() > iconViewF.bottom() ? contentLF.bottom() : iconViewF.bottom();
    backViewF = QRectF(0, 0, w, bottom + 5);
    cellHeight = bottom + 5;
}
