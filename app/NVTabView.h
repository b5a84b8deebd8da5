#pragma once

#include "platform/ui/kernel/View.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class NVTabButton;

class NVTabViewDelegate {
public:
    virtual ~NVTabViewDelegate() = default;
    virtual void nvTabViewDidSelectedItem(unsigned index, NVTabButton* sender) = 0;
};

// A strip of text tabs of equal width with a thin white underline under the selected tab's
// title, sliding to a tapped tab.
class NVTabView final : public View {
public:
    explicit NVTabView(QWidget* parent = nullptr);
    explicit NVTabView(const QRectF& frame, QWidget* parent = nullptr);

    [[nodiscard]] QStringList items() const { return m_items; }
    // Builds the tabs (appending a further set when called again with other items).
    void setItems(const QStringList& items);
    [[nodiscard]] qsizetype selectedItemIndex() const { return m_selectedItemIndex; }
    // Selects the tab as if it were tapped (the delegate hears of it); the stored index is
    // left as it was. An index outside the tabs does nothing.
    void setSelectedItemIndex(qsizetype index);

    [[nodiscard]] NVTabViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(NVTabViewDelegate* delegate) { m_delegate = delegate; }  // not owned

    [[nodiscard]] QList<NVTabButton*> buttons() const;
    [[nodiscard]] NVTabButton* lastButton() const { return m_lastButton; }
    [[nodiscard]] View* indicator() const { return m_indicator; }

    void buttonPressed(NVTabButton* button);

private:
    void setUp();

    QStringList m_items;
    qsizetype m_selectedItemIndex = 0;
    NVTabViewDelegate* m_delegate = nullptr;
    QList<QPointer<NVTabButton>> m_buttons;
    QPointer<NVTabButton> m_lastButton;
    View* m_indicator = nullptr;
};
