#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

class ActivityIndicator;
class Button;
class ImageView;
class Label;
class TOMessageContentButton;
class TOMessageFrameModel;
class TOMessageModel;

// The one table cell that draws every chat message (reuse identifier "singleChatCell"):
// the time pill, the avatar, the sender's name, the bubble filled by message kind, and the
// status views beside it (sending spinner, failed mark, read label). All rectangles come
// from the layout record; the cell measures only the text of a notice pill. A reused cell
// starts again from fresh views, so nothing of its previous message shows.
//
// Contents are outside input: they are parsed defensively (anything that is not the
// expected JSON gives empty fields), and pictures are loaded only from http(s) addresses,
// through the image cache.
class TOSingleChatCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kReuseIdentifier = "singleChatCell";

    explicit TOSingleChatCell(TableViewCellStyle style = TableViewCellStyle::Default,
                              const QString& reuseIdentifier = QString::fromLatin1(kReuseIdentifier),
                              QWidget* parent = nullptr);
    ~TOSingleChatCell() override;

    void prepareForReuse() override;

    // Stores the record and draws it.
    void setMessageFrame(std::shared_ptr<TOMessageFrameModel> frame);
    [[nodiscard]] const std::shared_ptr<TOMessageFrameModel>& messageFrame() const { return m_messageFrame; }
    // Places and sets the spinner, the failed mark and the read label.
    void sendMessageStatusWith(const TOMessageFrameModel& frame);

    // Masks the image view with the bubble image, so a picture takes the bubble's outline.
    static void photoImageViewSizeToContentButtonWithPhotoImageView(ImageView* imageView, const QImage& image);
    // An image of that size (screen scale, not opaque) filled with the colour.
    [[nodiscard]] static QImage createImageColor(const QColor& color, const QSizeF& size);

    bool isShowName = false;
    bool isPlaying = false;
    QString headUrl;
    int indexrow = 0;
    QByteArray voiceData;
    QString voicePath;
    QString voiceLocationPath;
    std::shared_ptr<TOMessageModel> burnMessge;
    std::shared_ptr<TOMessageModel> nowMessge;

    Label* readLabel = nullptr;
    QWidget* voiceTranslationButtonView = nullptr;
    QWidget* textTranslationButtonView = nullptr;
    Button* voiceTransButton = nullptr;
    Button* textTransButton = nullptr;
    Label* timeLabel = nullptr;
    ImageView* iconImageView = nullptr;
    TOMessageContentButton* contentButton = nullptr;
    ActivityIndicator* activityIndicatorView = nullptr;
    Label* nameLabel = nullptr;
    ImageView* statusImageView = nullptr;
    Button* translateButton = nullptr;

Q_SIGNALS:
    // The bubble (or a card covering it) was tapped.
    void contentTapped(TOSingleChatCell* cell);

protected:
    void contentButtonOnClick();

private:
    void cell_init();
    void drawMessage();
    void drawText(const TOMessageModel& message);
    void drawVoice(const TOMessageModel& message, bool own);
    void drawSticker(const TOMessageModel& message, const QImage& bubble);
    void drawRedPacketCard(const TOMessageModel& message, bool own);
    void addCoveringButton(QWidget* card);

    // Notice lines and cards.
    void resetMessageFrame();
    void resetMessageTextFrame();
    void creatReturnMessageCell();
    void creatReceiveRedPacketMessage();
    void creatTranferMessageCell();
    void creatNameCardMessageCell();
    void creatPositionMessageCell();

    std::shared_ptr<TOMessageFrameModel> m_messageFrame;
};
