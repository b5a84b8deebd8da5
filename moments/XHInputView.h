#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/text/TextView.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRectF>

#include <functional>

class XHInputView;

class XHInputViewDelagete {
public:
    virtual ~XHInputViewDelagete() = default;
    virtual void xhInputViewWillShow(XHInputView* view) {}
    virtual void xhInputViewWillHide(XHInputView* view) {}
};

// The comment box: added to the key window below the screen, it rides up on the keyboard while
// its text view is first responder, dims the screen behind it (a tap there closes it), and in
// the default style grows upward with the text, up to the top of the screen's free area, after
// which the text scrolls inside. The send block decides whether the box closes. Style 0 is the
// one-line bar, style 1 a taller box with a character counter.
class XHInputView final : public View, private TextViewDelegate {
public:
    enum Style { InputViewStyleDefault = 0, InputViewStyleLarge = 1 };
    using SendBlock = std::function<bool(const QString& text)>;
    using ConfigurationBlock = std::function<void(XHInputView* view)>;

    // The most characters a text may have: longer texts are cut, with a HUD.
    static constexpr int kTextLimit = 500;

    static XHInputView* showWithStyle(int style, ConfigurationBlock configurationBlock, SendBlock sendBlock);
    explicit XHInputView(int style, QWidget* parent = nullptr);
    ~XHInputView() override;

    void show();
    void hide();

    [[nodiscard]] int style() const { return m_style; }
    void setSendBlcok(SendBlock block) { m_sendBlcok = std::move(block); }
    void setDelegate(XHInputViewDelagete* delegate) { m_delegate = delegate; }

    [[nodiscard]] int maxCount() const { return m_maxCount; }
    void setMaxCount(int maxCount);
    // Each setter stores its property and applies it at once.
    void setFont(const QFont& font);
    [[nodiscard]] QFont font() const { return m_font; }
    void setPlaceholder(const QString& placeholder);
    [[nodiscard]] QString placeholder() const { return m_placeholder; }
    void setPlaceholderColor(const QColor& color);
    [[nodiscard]] QColor placeholderColor() const { return m_placeholderColor; }
    void setTextViewBackgroundColor(const QColor& color);
    [[nodiscard]] QColor textViewBackgroundColor() const { return m_textViewBackgroundColor; }
    void setSendButtonBackgroundColor(const QColor& color);
    [[nodiscard]] QColor sendButtonBackgroundColor() const { return m_sendButtonBackgroundColor; }
    void setSendButtonTitle(const QString& title);
    [[nodiscard]] QString sendButtonTitle() const { return m_sendButtonTitle; }
    void setSendButtonCornerRadius(double radius);
    [[nodiscard]] double sendButtonCornerRadius() const { return m_sendButtonCornerRadius; }
    void setSendButtonFont(const QFont& font);
    [[nodiscard]] QFont sendButtonFont() const { return m_sendButtonFont; }
    void setSendButtonTextColor(const QColor& color);
    [[nodiscard]] QColor sendButtonTextColor() const { return m_sendButtonTextColor; }
    // Stored for the caller; the box closes the keyboard on its own paths and never reads it.
    [[nodiscard]] bool hideKeyBoard() const { return m_hideKeyBoard; }
    void setHideKeyBoard(bool hide) { m_hideKeyBoard = hide; }

    [[nodiscard]] TextView* textView() const { return m_textView; }
    [[nodiscard]] Label* placeholderLab() const { return m_placeholderLab; }
    [[nodiscard]] Label* countLab() const { return m_countLab; }
    [[nodiscard]] Button* sendButton() const { return m_sendButton; }
    [[nodiscard]] View* bgView();

    // The height of text wrapped at word boundaries within width, rounded up.
    [[nodiscard]] static double string(const QString& text, const QFont& font, double width);

private:
    void setupStyleDefaultUI();
    void setupStyleLargeUI();
    void resetFrameDefault();
    void keyboardWillAppear(const QVariantMap& userInfo);
    void keyboardWillDisappear();
    void textViewDidChange(TextView& view) override;
    void sendButtonClick();
    void bgViewClick();
    [[nodiscard]] bool isEditing() const;

    int m_style = 0;
    SendBlock m_sendBlcok;
    XHInputViewDelagete* m_delegate = nullptr;
    int m_maxCount = 0;
    bool m_hideKeyBoard = false;
    QString m_placeholder;
    QFont m_font;
    QColor m_placeholderColor;
    QColor m_textViewBackgroundColor;
    QColor m_sendButtonBackgroundColor;
    QString m_sendButtonTitle;
    double m_sendButtonCornerRadius = 0;
    QFont m_sendButtonFont;
    QColor m_sendButtonTextColor;
    QPointer<TextView> m_textView;
    QPointer<View> m_textBgView;
    QPointer<Label> m_placeholderLab;
    QPointer<Label> m_countLab;
    QPointer<Button> m_sendButton;
    QPointer<View> m_bgView;
    QRectF m_showFrameDefault;
    QRectF m_sendButtonFrameDefault;
    QRectF m_textViewFrameDefault;
    double m_keyboardTop = 0;
    bool m_adjusting = false;
    bool m_riding = false;  // on the keyboard now
};
