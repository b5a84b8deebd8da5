#pragma once

#include "platform/ui/kernel/View.h"

#include <QList>
#include <QPointer>

#include "platform/ui/controls/Button.h"

class ZZOptionsView;

// What the option bar reports to its owner.
class ZZOptionsViewDelegate {
public:
    virtual ~ZZOptionsViewDelegate() = default;
    virtual void imgButtonBeTouched(ZZOptionsView* view) {}
    virtual void lightButtonBeTouched(Button* button) {}
    virtual void createButtonBeTouched(ZZOptionsView* view) {}
    virtual void fileButtonBeTouched(ZZOptionsView* view) {}
};

// The scanner's option bar: a round album entry (hidden) and a round torch entry, centred.
// Buttons react on touch-down and report by tag (100 album, 101 torch, 102, 103).
class ZZOptionsView final : public View {
    Q_OBJECT
public:
    [[nodiscard]] static ZZOptionsView* optionsView(const QRectF& frame, QWidget* parent = nullptr);

    void setDelegete(ZZOptionsViewDelegate* delegate, QObject* owner);
    [[nodiscard]] ZZOptionsViewDelegate* delegete() const { return m_owner ? m_delegate : nullptr; }
    [[nodiscard]] Button* buttonWithTag(int tag) const;

private:
    explicit ZZOptionsView(const QRectF& frame, QWidget* parent);
    void setupUI();
    void buttonTouched(Button* button);

    ZZOptionsViewDelegate* m_delegate = nullptr;
    QPointer<QObject> m_owner;
    QList<QPointer<Button>> m_buttons;
};
