#pragma once

#include "moments/BRFieldMessageModel.h"

#include <QList>
#include <QRectF>

#include <memory>

// The post row's layout: every subview frame and the row height, computed when the post is set.
class BRFieldCommentFrame;

class BRFieldFrameModal final {
public:
    [[nodiscard]] const std::shared_ptr<BRFieldMessageModel>& field() const { return m_field; }
    void setField(std::shared_ptr<BRFieldMessageModel> field);

    double cellHeight = 0;
    QRectF backViewF;
    QRectF sepLineF;
    QRectF headImageViewF;
    QRectF nameLabelF;
    QRectF contentLabelF;
    QRectF thumbImageViewF;
    QRectF timeLabelF;
    QRectF praiseBtnF;
    QRectF praiseCountLabelF;
    QRectF replyButtonF;
    QRectF replyCountLabelF;
    QRectF deleteButtonF;

    // The photo addresses of the post ("feedImgs" split at ","), kept with the record.
    QStringList photos;

    // The feed-form records of the post's comments, built on first use and kept with the post
    // (a post is replaced, never edited, so they stay true).
    [[nodiscard]] const QList<std::shared_ptr<BRFieldCommentFrame>>& commentFrames() const;

private:
    std::shared_ptr<BRFieldMessageModel> m_field;
    mutable QList<std::shared_ptr<BRFieldCommentFrame>> m_commentFrames;
    mutable bool m_commentFramesBuilt = false;
};
