#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/TextField.h"

#include <QPointer>
#include <QWidget>

class Button;
class TextField;

// The search bar of the user and group searches: a text field, a clear-text button inside it
// and a cancel button at the right. It has no behaviour: the screen that makes it wires the
// controls.
class TOSearchView final : public QWidget {
    Q_OBJECT
public:
    explicit TOSearchView(QWidget* parent = nullptr);

    [[nodiscard]] TextField* searchTextFiled() const { return m_searchTextFiled; }
    [[nodiscard]] Button* cancelBtn() const { return m_cancelBtn; }
    [[nodiscard]] Button* deleteBtn() const { return m_deleteBtn; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<TextField> m_searchTextFiled;
    QPointer<Button> m_cancelBtn;
    QPointer<Button> m_deleteBtn;
};
