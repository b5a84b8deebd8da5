#include "chatdisplay/TOMessageFrameModel.h"

#include "app/JSON.h"
#include "app/StringDate.h"
#include "app/StringExtension.h"
#include "app/StringSize.h"
#include "app/TOGlobals.h"
#include "chat/MutableAttributedStringEmoji.h"
#include "chatdisplay/ChatClock.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/Values.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Screen.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kTextMaxWidth = 200;

QSizeF measureEmojiText(const QString& text)
{
    const AttributedString emoji = MutableAttributedStringEmoji::returnEmojiStrWithText(text);
    if (emoji.isEmpty())
        return QSizeF(0, 0);
    return emoji.boundingSize(kTextMaxWidth, MutableAttributedStringEmoji::emojiFont());
}

// The size measureEmojiText would give, guessed from the characters alone: Latin ones of the
// font's average Latin width, marks of none, other characters (and an emoji or a token) as wide
// as a line is high; each line broken at the bubble's width.
QSizeF guessEmojiTextSize(const QString& text)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    static const double line = MutableAttributedStringEmoji::emojiLineHeight();
    static const double latin = [] {
        const QString sample = QStringLiteral("The quick brown fox jumps over the lazy dog, 0123456789.");
        return QFontMetricsF(MutableAttributedStringEmoji::emojiFont()).horizontalAdvance(sample) / double(sample.size());
    }();
    double widest = 0;
    double lines = 0;
    double width = 0;
    const auto endLine = [&] {
        widest = std::max(widest, std::min(width, kTextMaxWidth));
        lines += std::max(1.0, std::ceil(width / kTextMaxWidth));
        width = 0;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\n') {
            endLine();
        } else if (c == u'[' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char(':')) {
            // A token's name is short: only the next few characters are looked at.
            const qsizetype close = QStringView(text).mid(i + 2, 22).indexOf(QLatin1Char(']'));
            if (close > 0) {
                width += line;
                i += 2 + close;
            } else {
                width += latin;
            }
        } else if (c < 0x0300) {
            width += latin;
        } else if ((c >= 0x0300 && c < 0x0370) || (c >= 0xDC00 && c < 0xE000) || (c >= 0xFE00 && c < 0xFE10) || c == 0x200D) {
            // marks, the second half of a pair, variation selectors and joiners add nothing
        } else {
            width += line;
        }
    }
    endLine();
    return QSizeF(widest, lines * line);
}

}  // namespace

bool TOMessageFrameModel::isOwnMessage(const TOMessageModel& message)
{
    const QString me = StringExtension::acquireUserId();
    return !me.isEmpty() && message.fromId.trimmed() == me;
}

QString TOMessageFrameModel::displayTextOfContent(const QString& content, bool* hasStickerCodes)
{
    if (hasStickerCodes)
        *hasStickerCodes = false;
    // Only an object holds a text with sticker codes: a text that starts otherwise is not read.
    const auto first = std::find_if(content.cbegin(), content.cend(), [](QChar c) {
        return c != u' ' && c != u'\t' && c != u'\n' && c != u'\r';
    });
    if (first == content.cend() || *first != u'{')
        return content;
    const QVariant parsed = JSON::objectFromJSONString(content);
    if (Values::isMap(parsed)) {
        const QVariantMap map = parsed.toMap();
        if (map.contains(QStringLiteral("msgCodes"))) {
            if (hasStickerCodes)
                *hasStickerCodes = true;
        }
        return Values::string(map.value(QStringLiteral("msgString")));
    }
    return content;
}

bool TOMessageFrameModel::isNoticeLineType(int type)
{
    switch (type) {
    case 8: case 9: case 19: case 21: case 22: case 24: case 32: case 42: case 43: case 44: case 45:
        return true;
    default:
        return false;
    }
}

void TOMessageFrameModel::setMessage(std::shared_ptr<TOMessageModel> message)
{
    // A layout still waiting is done first: the rectangles the next one leaves keep its values.
    (void)laidOut();
    m_message = std::move(message);
    if (!m_message)
        return;
    const TOMessageModel& m = *m_message;
    // 1. The per-group choice to show member names.
    if (Values::integerValue(m.fromType) == 2 && m_followsGroupNameSetting)
        m_isShowName = TOGlobals::groupShowNameIsShowNameIdWith(m.destId);
    m_pending = Input{m.fromId, m.messageType, m.sendTime, m.content, m.translateContent,
                      m.hideTime, m.isTranslateContentShow, m_isShowName};
    m_estimate = -1;
}

const TOMessageFrameModel& TOMessageFrameModel::laidOut() const
{
    if (m_pending) {
        const Input input = std::move(*m_pending);
        m_pending.reset();
        layout(input, TextSize::Measured);
    }
    return *this;
}

double TOMessageFrameModel::estimatedCellHeight() const
{
    if (!m_pending)
        return m_cellHeight;
    if (m_estimate < 0) {
        TOMessageFrameModel guess;
        guess.layout(*m_pending, TextSize::Guessed);
        m_estimate = guess.m_cellHeight;
    }
    return m_estimate;
}

void TOMessageFrameModel::layout(const Input& m, TextSize text) const
{
    const double W = Screen::bounds().width();
    TOMessageModel sent;
    sent.fromId = m.fromId;
    sent.sendTime = m.sendTime;
    const bool own = isOwnMessage(sent);
    const int type = int(Values::integerValue(m.messageType));
    const bool showsName = m.showsName;
    const auto textSize = [text](const QString& s) {
        return text == TextSize::Measured ? measureEmojiText(s) : guessEmojiTextSize(s);
    };

    // 2. Time pill (its width does not change the row's height: a guess leaves it out).
    if (!m.hideTime) {
        double w = 0;
        if (text == TextSize::Measured) {
            const QString time = StringDate::returnDateStrWithTime(ChatClock::phoneTime(sent));
            w = StringSize::returnStrSizeWithFont(time, Fonts::systemFont(11), QSizeF(W, 18)).width();
        }
        m_timeFrame = QRectF((W - (w + 16)) / 2, 21.5, w + 16, 18);
    }

    // 3. Row top and 4. anchors.
    const double Y = m.hideTime ? 19 : m_timeFrame.bottom() + 21.5;
    double R = 0;
    double T = 0;
    if (own) {
        m_iconFrame = QRectF(W - 54, Y, 44, 44);
        m_nameFrame = QRectF(W - 159, Y, 100, 10);
        R = W - 59;
        T = Y - 8;
    } else {
        m_iconFrame = QRectF(10, Y, 44, 44);
        m_nameFrame = QRectF(59, Y, 100, 10);
        T = Y + 15;
    }

    // 5. Bubble size.
    double M = 0;
    double H = 0;
    bool sticker = false;
    switch (type) {
    case 2:
    case 34: {
        const QString shown = displayTextOfContent(m.content, &sticker);
        if (sticker) {
            M = 140;
            H = 140;
            break;
        }
        const QSizeF size = textSize(shown);
        double w = size.width();
        double h = size.height();
        m_textFrame = QRectF(20, 20, w, h);
        if (m.translationShown) {
            const QSizeF t = textSize(m.translateContent);
            m_textTranslateFrame = QRectF(20, h + 20, t.width(), t.height());
            w = std::max(w, t.width());
            h += t.height();
        }
        M = w + 40;
        H = h + 40;
        break;
    }
    case 3: case 30: case 46:
        M = 100;
        H = 120;
        break;
    case 16:
        m_secondsFrame = own ? QRectF(20, 20, 41, 18) : QRectF(49, 20, 41, 18);
        m_voiceImageViewFrame = own ? QRectF(71, 20, 19, 18) : QRectF(20, 20, 19, 18);
        M = 110;
        H = 59;
        break;
    case 17: case 18: case 20: case 28: case 29:
        if (showsName)
            T += 8;
        M = 220;
        H = 100;
        break;
    case 25:
        m_cellHeight = 65;
        return;
    default:
        if (isNoticeLineType(type)) {
            M = W - 92;
            H = 24;
        }
        break;
    }

    // 6. Bubble x; 7. the name line of others.
    const double X = own ? R - M : m_iconFrame.right() + 5;
    if (!own && !showsName) {
        T -= 20;
        m_nameFrame = QRectF();
    } else if (!own && showsName && type == 34) {
        T = m_nameFrame.bottom();
    }

    // 8. Bubble.
    if (isNoticeLineType(type)) {
        m_buttonFrame = QRectF(0, T, W, H);
    } else {
        m_buttonFrame = QRectF(X, T, M, H);
        m_statusFrame = QRectF(W - M - 74, T + (H - 10) / 2, 20, 20);
    }

    // 9. Spinner; 10. read label and translation controls.
    const double A = T + (H - 30) / 2;
    m_activityIndicatorViewFrame = QRectF(own ? X - 30 : m_buttonFrame.right(), A, 30, 30);
    const double Q = own ? X - 100 : m_buttonFrame.right();
    if (type == 16 && !own) {
        m_readFrame = QRectF(Q, A, 12, 12);
        m_voiceTranslationButtonViewFrame = QRectF(Q + 18, A - 9, 36, 36);
        m_textTranslationButtonViewFrame = QRectF(Q + 74, A - 9, 36, 36);
    } else {
        m_readFrame = QRectF(Q, A, 100, 30);
    }
    m_translateButtonFrame = QRectF(Q, A, 100, 30);

    // 11. Row height.
    m_cellHeight = std::max(m_iconFrame.bottom(), m_buttonFrame.bottom());
}
