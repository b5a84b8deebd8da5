#include "moments/BRFieldCell.h"

#include "app/AppLocalizedString.h"
#include "app/StringBRDateFormatter.h"
#include "app/StringExtension.h"
#include "contacts/TOContactsModel.h"
#include "moments/BRFieldFrameModal.h"
#include "moments/BRFieldImages.h"
#include "moments/CirclePhotoView.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBContactsDataModel.h"

#include <QFontMetricsF>

#include <algorithm>

namespace {

const QColor kFieldCellBlue(0, 175, 240);

QColor fieldCellGrey(int n)
{
    return QColor(n, n, n);
}

}  // namespace

BRFieldCell::BRFieldCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(this, Qt::transparent);
    Geometry::setBackgroundColor(contentView(), Qt::transparent);
    setupCellView();
}

BRFieldCell* BRFieldCell::cellWithTableView(TableView* tableView, const IndexPath&)
{
    const QString identifier = QStringLiteral("BRFieldCell");
    if (tableView)
        if (auto* cell = qobject_cast<BRFieldCell*>(tableView->dequeueReusableCell(identifier)))
            return cell;
    return new BRFieldCell(identifier);
}

void BRFieldCell::setupCellView()
{
    m_backView = new View(contentView());
    m_backView->setObjectName(QStringLiteral("fieldCard"));
    m_backView->setBackgroundColor(Qt::white);

    m_sepLine = new View(m_backView);
    m_sepLine->setBackgroundColor(fieldCellGrey(244));

    m_headImageView = new Button(ButtonType::Custom, m_backView);
    m_headImageView->setObjectName(QStringLiteral("fieldAvatar"));
    m_headImageView->setAdjustsImageWhenHighlighted(false);
    m_headImageView->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapHead(); }, this);

    m_nameLabel = new Button(ButtonType::Custom, m_backView);
    m_nameLabel->setObjectName(QStringLiteral("fieldName"));
    m_nameLabel->setTitleColor(fieldCellGrey(51));
    m_nameLabel->titleLabel()->setFont(Fonts::systemFont(16));
    m_nameLabel->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    m_nameLabel->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapHead(); }, this);

    m_contentLabel = new Label(m_backView);
    m_contentLabel->setObjectName(QStringLiteral("fieldText"));
    m_contentLabel->setTextColor(fieldCellGrey(34));
    m_contentLabel->setNumberOfLines(0);

    m_photoView = new CirclePhotoView(m_backView);

    m_timeLabel = new Label(m_backView);
    m_timeLabel->setObjectName(QStringLiteral("fieldTime"));
    m_timeLabel->setFont(Fonts::systemFont(12));

    m_deleteButton = new Button(ButtonType::Custom, m_backView);
    m_deleteButton->setObjectName(QStringLiteral("fieldDelete"));
    m_deleteButton->setTitleColor(kFieldCellBlue);
    m_deleteButton->titleLabel()->setFont(Fonts::systemFont(12));
    m_deleteButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { deletePost(); }, this);

    m_replyButton = new Button(ButtonType::Custom, m_backView);
    m_replyButton->setObjectName(QStringLiteral("fieldCommentButton"));
    m_replyButton->setImage(Images::named(QStringLiteral("comment_full")));
    m_replyButton->setTag(kCommentButtonTag);
    m_replyButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { popupMenu(m_replyButton); }, this);

    m_praiseBtn = new Button(ButtonType::Custom, m_backView);
    m_praiseBtn->setObjectName(QStringLiteral("fieldPraiseButton"));
    m_praiseBtn->setTag(kPraiseButtonTag);
    m_praiseBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { popupMenu(m_praiseBtn); }, this);

    for (QPointer<Label>* label : {&m_praiseCountLabel, &m_replaCountLabel}) {
        *label = new Label(m_backView);
        (*label)->setText(QStringLiteral("0"));
        (*label)->setFont(Fonts::systemFont(14));
        (*label)->setTextColor(fieldCellGrey(102));
    }
    m_praiseCountLabel->setObjectName(QStringLiteral("fieldPraiseCount"));
    m_replaCountLabel->setObjectName(QStringLiteral("fieldCommentCount"));
}

void BRFieldCell::setIndexPath(const IndexPath& indexPath)
{
    m_indexPath = indexPath;
    m_photoView->setIndex(indexPath.section);
}

void BRFieldCell::setFieldFrame(const std::shared_ptr<BRFieldFrameModal>& fieldFrame)
{
    m_fieldFrame = fieldFrame;
    if (!fieldFrame || !fieldFrame->field())
        return;
    const BRFieldFrameModal& f = *fieldFrame;
    BRFieldMessageModel& field = *f.field();
    const QString me = StringExtension::acquireUserId();
    const bool mine = !field.userId.isEmpty() && field.userId == me;

    m_backView->setFrame(f.backViewF);
    m_sepLine->setFrame(f.sepLineF);
    Geometry::setFrame(m_headImageView, f.headImageViewF);
    m_headImageView->setCornerRadius(22);
    m_headImageView->setClipsToBounds(true);
    m_headImageView->imageView()->setContentMode(ContentMode::ScaleAspectFill);
    // The avatar made once at its size; a late answer for an earlier post is dropped.
    m_headImageView->setProperty("brAvatarUrl", field.userHeadUrl);
    m_headImageView->setImage(QImage());
    BRFieldImages::fetchFilled(field.userHeadUrl, QSizeF(44, 44), m_headImageView,
                               [avatar = QPointer<Button>(m_headImageView), url = field.userHeadUrl](const QImage& image) {
                                   if (avatar && avatar->property("brAvatarUrl").toString() == url)
                                       avatar->setImage(image);
                               });

    // The friend's remark, looked up at every draw.
    QString name = field.userName;
    if (!mine && !field.userId.isEmpty()) {
        const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithFriendContactId(field.userId);
        if (!rows.isEmpty() && rows.last() && !rows.last()->markName.isEmpty())
            name = rows.last()->markName;
    }
    m_nameLabel->setTitle(name);

    QRectF textFrame = f.contentLabelF;
    textFrame.setWidth(std::max(textFrame.width(), f.backViewF.width() - 20));
    Geometry::setFrame(m_contentLabel, textFrame);
    if (field.feedText.isNull())
        field.feedText = QStringLiteral("");
    AttributedString text(field.feedText);
    text.setFont(Fonts::systemFont(16));
    text.setLineSpacing(4);
    m_contentLabel->setAttributedText(text);

    Geometry::setFrame(m_praiseBtn, f.praiseBtnF);
    Geometry::setFrame(m_praiseCountLabel, f.praiseCountLabelF);
    const qsizetype praises = field.imFeedPraises.size();
    m_praiseBtn->setImage(Images::named(praises > 0 ? QStringLiteral("praiseY") : QStringLiteral("praiseN")));
    m_praiseCountLabel->setText(QString::number(praises));

    m_photoView->setImages(f.photos);
    m_photoView->setFrame(f.thumbImageViewF);
    m_photoView->setVisible(!f.photos.isEmpty());
    m_photoView->setFromController(m_controller);

    m_timeLabel->setText(StringBRDateFormatter::convertToRichTime(field.createTime));
    m_timeLabel->setTextColor(fieldCellGrey(193));

    m_deleteButton->setVisible(mine);
    if (mine) {
        Geometry::setFrame(m_deleteButton, f.deleteButtonF);
        m_deleteButton->setTitle(AppLocalizedString(QStringLiteral("删除")));
    }

    Geometry::setFrame(m_replyButton, f.replyButtonF);
    Geometry::setFrame(m_replaCountLabel, f.replyCountLabelF);
    m_replaCountLabel->setText(QString::number(field.imFeedComments.size()));

    bool showComment = true;
    if (!m_controller || !m_controller->inherits("BRFriendFieldViewController"))
        showComment = mine || TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(field.userId);
    m_replyButton->setVisible(showComment);
    placeNameAndTime();
}

void BRFieldCell::placeNameAndTime()
{
    if (!m_fieldFrame)
        return;
    const QRectF avatar = m_fieldFrame->headImageViewF;
    const QRectF card = m_backView->frame();
    const QSizeF timeSize(QFontMetricsF(m_timeLabel->font()).horizontalAdvance(m_timeLabel->text()) + 2,
                          QFontMetricsF(m_timeLabel->font()).height());
    const double nameHeight = QFontMetricsF(m_nameLabel->titleLabel()->font()).height() + 4;
    const double nameY = avatar.center().y() - nameHeight / 2;
    const double timeX = card.width() - 10 - timeSize.width();
    const double nameX = avatar.right() + 10;
    Geometry::setFrame(m_nameLabel, QRectF(nameX, nameY, std::max(0.0, timeX - 8 - nameX), nameHeight));
    Geometry::setFrame(m_timeLabel, QRectF(timeX, avatar.center().y() - timeSize.height() / 2, timeSize.width(),
                                           timeSize.height()));
}

void BRFieldCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    placeNameAndTime();
}

void BRFieldCell::tapHead()
{
    if (m_delegate && m_fieldFrame && m_fieldFrame->field())
        m_delegate->fieldDidSelectedHeadWithUserId(m_fieldFrame->field()->userId);
}

void BRFieldCell::deletePost()
{
    if (m_delegate && m_fieldFrame && m_fieldFrame->field())
        m_delegate->fieldDidDeleteWithFeedId(m_fieldFrame->field()->feedId, m_selectedIndexPath);
}

void BRFieldCell::popupMenu(Button* button)
{
    if (m_delegate && m_fieldFrame && m_fieldFrame->field())
        m_delegate->fieldDidSelectedCommentButton(button, m_fieldFrame->field()->userName, m_fieldFrame->field()->feedId,
                                                  m_selectedIndexPath);
}
