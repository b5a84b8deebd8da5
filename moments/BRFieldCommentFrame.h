#pragma once

#include "platform/ui/controllers/ViewController.h"
#include "moments/BRCommentUserModel.h"
#include "moments/BRFeedCommentModel.h"

#include <QPointer>
#include <QRectF>
#include <QString>


// One comment row's layout, in the feed form (one line "name: text" or "name 回复 name: text")
// or, when the controller is the post detail screen, the post-detail form (avatar, name line,
// text; a "评论 (n)" header above the first comment). Set controller and indexPathRow first.
class BRFieldCommentFrame final {
public:
    void setController(ViewController* controller) { m_controller = controller; }
    [[nodiscard]] ViewController* controller() const { return m_controller; }
    void setIndexPathRow(int row) { m_indexPathRow = row; }
    [[nodiscard]] int indexPathRow() const { return m_indexPathRow; }
    [[nodiscard]] const BRFeedCommentModel& comment() const { return m_comment; }
    void setComment(const BRFeedCommentModel& comment);

    // Whether the controller is the post detail screen (which selects the post-detail form).
    [[nodiscard]] static bool isPostDetailController(const ViewController* controller);
    [[nodiscard]] bool isPostDetailForm() const { return isPostDetailController(m_controller); }

    // The feed form's line and the two persons it names (author, person answered).
    [[nodiscard]] static QString lineText(const BRFeedCommentModel& comment);
    [[nodiscard]] static QString titleText(const BRFeedCommentModel& comment);
    [[nodiscard]] const BRCommentUserModel& author() const { return m_author; }
    [[nodiscard]] const BRCommentUserModel& answered() const { return m_answered; }

    double cellHeight = 0;
    QRectF backViewF;
    QRectF contentLabelF;
    QRectF commentLF;
    QRectF iconViewF;
    QRectF titleLF;
    QRectF contentLF;
    double maxContentY = 0;

private:
    QPointer<ViewController> m_controller;
    int m_indexPathRow = 0;
    BRFeedCommentModel m_comment;
    BRCommentUserModel m_author;
    BRCommentUserModel m_answered;
};
