#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "wallet/FieldView.h"

#include "platform/ui/text/TextField.h"
#include "platform/ui/kernel/View.h"

#include <QPointer>
#include <QStringList>

class ZPTradeInputView;

class ZPTradeInputViewDelegate {
public:
    virtual ~ZPTradeInputViewDelegate() = default;
    virtual void tradeInputViewOkBtnClick(ZPTradeInputView& view, Button* okBtn, const QString& password) {}
    virtual void tradeInputViewCancleBtnClick(ZPTradeInputView& view, Button* cancleBtn, QStringList& numsArr) {}
};

// The entry panel of the pay-password sheet: title, six-cell field, "取消" and "确定", and a
// hidden number-pad field that takes the keys. Only single digits are taken, at most six; a
// pasted or multi-character insertion is refused. The digits live only in numsArr, never in
// the hidden field.
class ZPTradeInputView final : public View, public TextFieldDelegate {
public:
    explicit ZPTradeInputView(const QRectF& frame, QWidget* parent = nullptr);

    void setDelegate(ZPTradeInputViewDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] QStringList& numsArr() { return m_numsArr; }
    [[nodiscard]] Button* okBtn() const { return m_okBtn; }
    [[nodiscard]] Button* cancleBtn() const { return m_cancleBtn; }
    [[nodiscard]] Label* titleLbl() const { return m_titleLbl; }
    [[nodiscard]] FieldView* fieldView() const { return m_fieldView; }
    [[nodiscard]] TextField* responsder() const { return m_responsder; }

    void setTitleLblText(const QString& text);
    // Passes the count to the field and enables OK at exactly six digits.
    void redraw();

    bool textFieldShouldChangeCharacters(TextField& field, int location, int length,
                                         const QString& replacement) override;

protected:
    void layoutSubviews() override;

private:
    ZPTradeInputViewDelegate* m_delegate = nullptr;
    QStringList m_numsArr;
    QPointer<Button> m_okBtn;
    QPointer<Button> m_cancleBtn;
    QPointer<Label> m_titleLbl;
    QPointer<View> m_line;
    QPointer<FieldView> m_fieldView;
    QPointer<TextField> m_responsder;
};
