#pragma once

#include "platform/ui/controls/Button.h"

#include "platform/ui/kernel/View.h"
#include "wallet/ZPTradeInputView.h"

#include <QPointer>
#include <functional>


class ZPTradeViewDelegate {
public:
    virtual ~ZPTradeViewDelegate() = default;
    virtual void finish(const QString& password) {}
};

// The pay-password sheet every money operation shows: a near-invisible cover that takes every
// touch, the entry panel rising above the number pad, and a finish block that gets the six
// digits as typed when "确定" is pressed (once; never on "取消"); then it leaves and deletes itself.
class ZPTradeView final : public View, public ZPTradeInputViewDelegate {
public:
    using Finish = std::function<void(const QString& password)>;

    // The rect is ignored: the sheet always covers the screen.
    explicit ZPTradeView(const QRectF& frame = {}, QWidget* parent = nullptr);
    ~ZPTradeView() override;
    [[nodiscard]] static ZPTradeView* tradeView();

    void setFinish(Finish finish) { m_finish = std::move(finish); }
    void setDelegate(ZPTradeViewDelegate* delegate) { m_delegate = delegate; }
    // Shows the sheet over the key window.
    void show();
    void showInView(QWidget* view);
    // The panel's title; only after show (no panel before).
    void setTitleText(const QString& text);

    [[nodiscard]] ZPTradeInputView* inputView() const { return m_inputView; }
    [[nodiscard]] Button* cover() const { return m_cover; }
    [[nodiscard]] bool keyboardShow() const { return m_keyboardShow; }
    [[nodiscard]] double keyboardHeight() const { return m_keyboardHeight; }
    [[nodiscard]] bool isLeaving() const { return m_leaving; }
    // The password last handed out.
    [[nodiscard]] QString passWord() const { return m_passWord; }

    void tradeInputViewOkBtnClick(ZPTradeInputView& view, Button* okBtn, const QString& password) override;
    void tradeInputViewCancleBtnClick(ZPTradeInputView& view, Button* cancleBtn, QStringList& numsArr) override;

private:
    void leave();

    Finish m_finish;
    ZPTradeViewDelegate* m_delegate = nullptr;
    QPointer<ZPTradeInputView> m_inputView;
    QPointer<Button> m_cover;
    bool m_keyboardShow = false;
    double m_keyboardHeight = 0;
    bool m_leaving = false;
    QString m_passWord;
};
