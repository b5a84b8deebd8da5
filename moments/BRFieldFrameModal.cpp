#include "moments/BRFieldFrameModal.h"

#include "app/StringBRDateFormatter.h"
#include "app/TextMeasure.h"
#include "moments/BRFieldCommentFrame.h"
#include "moments/CirclePhotoView.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"

#include <cfloat>

void BRFieldFrameModal::setField(std::shared_ptr<BRFieldMessageModel> field)
{
    m_field = std::move(field);
    m_commentFrames.clear();
    m_commentFramesBuilt = false;
    const double w = Screen::bounds().width();
    const BRFieldMessageModel empty;
    const BRFieldMessageModel& post = m_field ? *m_field : empty;

    backViewF = QRectF(0, 0, w, 0);
    sepLineF = QRectF(0, 0, w, 1);
    headImageViewF = QRectF(10, 10, 44, 44);
    nameLabelF = QRectF(headImageViewF.right() + 10, 15, 200, 20);

    const QSizeF textSize = post.feedText.isEmpty()
        ? QSizeF(0, 0)
        : TextMeasure::measure(post.feedText, Fonts::systemFont(16), w - 20, FLT_MAX, 4);
    contentLabelF = QRectF(10, headImageViewF.bottom() + 5, textSize.width(), textSize.height());
    double bottom = contentLabelF.bottom();

    photos.clear();
    thumbImageViewF = QRectF();
    if (!post.feedImgs.isEmpty()) {
        photos = post.feedImgs.split(QLatin1Char(','));
        const double top = post.feedText.isEmpty() ? headImageViewF.bottom() + 8 : contentLabelF.bottom() + 8;
        const QSizeF grid = CirclePhotoView::sizeWithImageCount(unsigned(photos.size()));
        thumbImageViewF = QRectF(0, top, grid.width(), grid.height());
        bottom += grid.height();
    }

    const QString time = StringBRDateFormatter::convertToRichTime(post.createTime);
    const QSizeF timeSize = TextMeasure::measure(time, Fonts::systemFont(12), 0, FLT_MAX);
    timeLabelF = QRectF(64, bottom + 10, timeSize.width() + 8, 20);
    const double row = bottom + 10;

    praiseBtnF = QRectF(10, row, 18, 17);
    praiseCountLabelF = QRectF(praiseBtnF.right() + 10, row, 50, 17);
    replyButtonF = QRectF(praiseCountLabelF.right(), row, 16, 16);
    replyCountLabelF = QRectF(replyButtonF.right() + 10, row, 50, 16);
    deleteButtonF = QRectF(replyCountLabelF.right() + 30, row, 40, 20);

    backViewF = QRectF(0, 0, w, timeLabelF.bottom() + 10);
    cellHeight = backViewF.bottom() + 10;
}

const QList<std::shared_ptr<BRFieldCommentFrame>>& BRFieldFrameModal::commentFrames() const
{
    if (!m_commentFramesBuilt && m_field) {
        m_commentFrames.reserve(m_field->imFeedComments.size());
        for (const BRFeedCommentModel& comment : m_field->imFeedComments) {
            auto frame = std::make_shared<BRFieldCommentFrame>();
            frame->setComment(comment);
            m_commentFrames.append(frame);
        }
    }
    m_commentFramesBuilt = true;
    return m_commentFrames;
}
