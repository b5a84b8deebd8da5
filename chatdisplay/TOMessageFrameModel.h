#pragma once

#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class TOMessageModel;

// The layout record of one chat bubble: every rectangle the bubble cell needs and the row
// height, computed once for the message set (and again when its translation is shown or
// hidden), so that the table measures no text while it scrolls. The computing waits for the
// first read of a rectangle or of the height, so a long chat lays out only the rows it shows;
// the message is laid out as it was when set. Rectangles are in points; those a message kind
// does not use keep their previous value (empty for a new record). Main thread only: it reads
// the screen width and lays text out.
class TOMessageFrameModel final {
public:
    TOMessageFrameModel() = default;
    explicit TOMessageFrameModel(std::shared_ptr<TOMessageModel> message) { setMessage(std::move(message)); }

    // Stores the message and takes what its layout reads; the only way the rectangles change.
    // A null message is stored and leaves the rectangles as they were.
    void setMessage(std::shared_ptr<TOMessageModel> message);
    // The same, after the message's translation was shown, hidden or filled.
    void updateFrameWith(std::shared_ptr<TOMessageModel> message) { setMessage(std::move(message)); }

    [[nodiscard]] const std::shared_ptr<TOMessageModel>& message() const { return m_message; }
    // Whether the cell shows the sender's name above others' bubbles; screens may change it
    // without a new layout.
    [[nodiscard]] bool isShowName() const { return m_isShowName; }
    void setIsShowName(bool show) { m_isShowName = show; }
    // Off: a group message is laid out without its sender's name whatever the group's
    // show-names setting (set before the message).
    void setFollowsGroupNameSetting(bool follows) { m_followsGroupNameSetting = follows; }

    [[nodiscard]] double cellHeight() const { return laidOut().m_cellHeight; }
    [[nodiscard]] QRectF timeFrame() const { return laidOut().m_timeFrame; }
    [[nodiscard]] QRectF iconFrame() const { return laidOut().m_iconFrame; }
    [[nodiscard]] QRectF textFrame() const { return laidOut().m_textFrame; }
    [[nodiscard]] QRectF buttonFrame() const { return laidOut().m_buttonFrame; }
    [[nodiscard]] QRectF secondsFrame() const { return laidOut().m_secondsFrame; }
    [[nodiscard]] QRectF voiceImageViewFrame() const { return laidOut().m_voiceImageViewFrame; }
    [[nodiscard]] QRectF activityIndicatorViewFrame() const { return laidOut().m_activityIndicatorViewFrame; }
    [[nodiscard]] QRectF readFrame() const { return laidOut().m_readFrame; }
    [[nodiscard]] QRectF statusFrame() const { return laidOut().m_statusFrame; }
    [[nodiscard]] QRectF translateButtonFrame() const { return laidOut().m_translateButtonFrame; }
    [[nodiscard]] QRectF textTranslateFrame() const { return laidOut().m_textTranslateFrame; }
    [[nodiscard]] QRectF nameFrame() const { return laidOut().m_nameFrame; }
    [[nodiscard]] QRectF voiceTranslationButtonViewFrame() const { return laidOut().m_voiceTranslationButtonViewFrame; }
    [[nodiscard]] QRectF textTranslationButtonViewFrame() const { return laidOut().m_textTranslationButtonViewFrame; }

    // Whether the layout of the message set has been computed.
    [[nodiscard]] bool isLaidOut() const { return !m_pending; }
    // The row height without laying text out: cellHeight once computed, else a guess that takes
    // the text's length for its measured size (kept, so asking again costs nothing).
    [[nodiscard]] double estimatedCellHeight() const;

    // Whether the message is the current user's own.
    [[nodiscard]] static bool isOwnMessage(const TOMessageModel& message);
    // The text a text or sticker bubble shows for a content: the "msgString" of a JSON
    // dictionary, else the content itself. hasStickerCodes tells a sticker of the sticker
    // keyboard (a dictionary with "msgCodes").
    [[nodiscard]] static QString displayTextOfContent(const QString& content, bool* hasStickerCodes = nullptr);
    // Kinds drawn as centred notice lines across the row.
    [[nodiscard]] static bool isNoticeLineType(int messageType);

private:
    // What the layout reads of the message (and the name setting), taken when it is set.
    struct Input {
        QString fromId;
        QString messageType;
        QString sendTime;
        QString content;
        QString translateContent;
        bool hideTime = false;
        bool translationShown = false;
        bool showsName = false;
    };
    enum class TextSize { Measured, Guessed };

    const TOMessageFrameModel& laidOut() const;
    void layout(const Input& input, TextSize text) const;

    bool m_isShowName = false;
    bool m_followsGroupNameSetting = true;
    std::shared_ptr<TOMessageModel> m_message;
    // The layout waiting for its first read, and the guess made meanwhile (-1: none yet).
    mutable std::optional<Input> m_pending;
    mutable double m_estimate = -1;
    mutable double m_cellHeight = 0;
    mutable QRectF m_timeFrame;
    mutable QRectF m_iconFrame;
    mutable QRectF m_textFrame;
    mutable QRectF m_buttonFrame;
    mutable QRectF m_secondsFrame;
    mutable QRectF m_voiceImageViewFrame;
    mutable QRectF m_activityIndicatorViewFrame;
    mutable QRectF m_readFrame;
    mutable QRectF m_statusFrame;
    mutable QRectF m_translateButtonFrame;
    mutable QRectF m_textTranslateFrame;
    mutable QRectF m_nameFrame;
    mutable QRectF m_voiceTranslationButtonViewFrame;
    mutable QRectF m_textTranslationButtonViewFrame;
};
