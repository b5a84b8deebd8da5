#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"

class Label;

// The "提建议" form: a suggestion and a contact address. "发送" checks that both are filled
// (blanks count) and closes the keyboard; the form is not delivered anywhere.
class TOGiveAdviceViewController final : public BaseViewController, public TextViewDelegate, public TextFieldDelegate {
    Q_OBJECT
public:
    explicit TOGiveAdviceViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    // The title and the "发送" item.
    void customNavigationBar();
    // Colours, hints, delegates and the explanation's height on the loaded form.
    void setSubViewsInSelfView();
    void touchesEnded(const QList<Touch>& touches) override;
    void textViewDidChange(TextView& view) override;
    bool textFieldShouldReturn(TextField& field) override;
    void sendButtonOnClick();

    [[nodiscard]] TextView* textView() const { return m_textView; }
    [[nodiscard]] TextField* textField() const { return m_textField; }
    [[nodiscard]] Label* placeHolderLabel() const { return m_placeHolderLabel; }

private:
    // The form's views and their places.
    void loadForm();

    QWidget* m_bgView = nullptr;
    TextView* m_textView = nullptr;
    Label* m_placeHolderLabel = nullptr;
    TextField* m_textField = nullptr;
    Label* m_showLabel = nullptr;
};
