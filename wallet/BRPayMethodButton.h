#pragma once

#include "platform/ui/text/Label.h"
#include "platform/ui/images/ImageView.h"

#include "platform/ui/kernel/Control.h"

#include <QPointer>


// A payment-method tile: icon, title and a check mark shown while selected (blue border then,
// light grey otherwise). No screen uses it yet.
class BRPayMethodButton final : public Control {
    Q_OBJECT
public:
    explicit BRPayMethodButton(QWidget* parent = nullptr);

    [[nodiscard]] QString icon() const { return m_icon; }
    void setIcon(const QString& icon);
    [[nodiscard]] QString title() const;
    void setTitle(const QString& title);
    void setSelected(bool selected) override;
    [[nodiscard]] bool checkShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_icon;
    QPointer<ImageView> m_iconView;
    QPointer<Label> m_titleLabel;
    QPointer<ImageView> m_checkView;
};
