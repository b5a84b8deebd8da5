#pragma once

#include <QRectF>

#include <memory>

class TOMessageModel;

// The layout record of one chat bubble: every rectangle the bubble cell needs and the row
// height, computed once when the message is set (and again when its translation is shown
// or hidden), so that the table measures no text while it scrolls. Rectangles are in points;
// those a message kind does not use keep their previous value (empty for a new record).
// Main thread only: it reads the screen width and lays text out.
class TOMessageFrameModel final {
public:
    TOMessageFrameModel() = default;
    explicit TOMessageFrameModel(std::shared_ptr<TOMessageModel> message) { setMessage(std::move(message)); }

    // Stores the message and computes the layout; the only way the rectangles change.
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

    [[nodiscard]] double cellHeight() const { return m_cellHeight; }
    [[nodiscard]] QRectF timeFrame() const { return m_timeFrame; }
    [[nodiscard]] QRectF iconFrame() const { return m_iconFrame; }
    [[nodiscard]] QRectF textFrame() const { return m_textFrame; }
    [[nodiscard]] QRectF buttonFrame() const { return m_buttonFrame; }
    [[nodiscard]] QRectF secondsFrame() const { return m_secondsFrame; }
    [[nodiscard]] QRectF voiceImageViewFrame() const { return m_voiceImageViewFrame; }
    [[nodiscard]] QRectF activityIndicatorViewFrame() const { return m_activityIndicatorViewFrame; }
    [[nodiscard]] QRectF readFrame() const { return m_readFrame; }
    [[nodiscard]] QRectF statusFrame() const { return m_statusFrame; }
    [[nodiscard]] QRectF translateButtonFrame() const { return m_translateButtonFrame; }
    [[nodiscard]] QRectF textTranslateFrame() const { return m_textTranslateFrame; }
    [[nodiscard]] QRectF nameFrame() const { return m_nameFrame; }
    [[nodiscard]] QRectF voiceTranslationButtonViewFrame() const { return m_voiceTranslationButtonViewFrame; }
    [[nodiscard]] QRectF textTranslationButtonViewFrame() const { return m_textTranslationButtonViewFrame; }

    // Whether the message is the current user's own.
    [[nodiscard]] static bool isOwnMessage(const TOMessageModel& message);
    // The text a text or sticker bubble shows for a content: the "msgString" of a JSON
    // dictionary, else the content itself. hasStickerCodes tells a sticker of the sticker
    // keyboard (a dictionary with "msgCodes").
    [[nodiscard]] static QString displayTextOfContent(const QString& content, bool* hasStickerCodes = nullptr);
    // Kinds drawn as centred notice lines across the row.
    [[nodiscard]] static bool isNoticeLineType(int messageType);

private:
    void layout();

    bool m_isShowName = false;
    bool m_followsGroupNameSetting = true;
    std::shared_ptr<TOMessageModel> m_message;
    double m_cellHeight = 0;
    QRectF m_timeFrame;
    QRectF m_iconFrame;
    QRectF m_textFrame;
    QRectF m_buttonFrame;
    QRectF m_secondsFrame;
    QRectF m_voiceImageViewFrame;
    QRectF m_activityIndicatorViewFrame;
    QRectF m_readFrame;
    QRectF m_statusFrame;
    QRectF m_translateButtonFrame;
    QRectF m_textTranslateFrame;
    QRectF m_nameFrame;
    QRectF m_voiceTranslationButtonViewFrame;
    QRectF m_textTranslationButtonViewFrame;
};
