#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/text/TextField.h"

#include <functional>

// The one-field editor of the nickname (viewType "name") or the signature (any other type).
// "确定" hands a text of 1 to 10 characters (UTF-16 units, blanks count) to changeNameBlock and
// pops the screen; an empty or longer text shows a notice and the screen stays. Sends nothing.
class TONameViewController final : public BaseViewController, public TextFieldDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 10;

    explicit TONameViewController(QObject* parent = nullptr);

    QString viewType;
    QString name;
    std::function<void(const QString& text)> changeNameBlock;

    void viewDidLoad() override;
    void touchesBegan(const QList<Touch>& touches) override;
    bool textFieldShouldReturn(TextField& field) override;

    // The confirm button's action.
    void confirm();

    [[nodiscard]] TextField* textField() const { return m_textField; }
    [[nodiscard]] bool isNameType() const { return viewType == QLatin1String("name"); }

private:
    TextField* m_textField = nullptr;
};
