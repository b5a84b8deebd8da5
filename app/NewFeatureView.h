#pragma once

#include "platform/ui/controls/PageControl.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/ScrollViewDelegate.h"

#include <QPointer>
#include <QWidget>

// Three swipeable guide pages shown over the launch screen on the first launch; a tap on
// the last page's picture leads to the login page.
class NewFeatureView : public QWidget, public ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPages = 3;

    explicit NewFeatureView(const QRectF& frame, QWidget* parent = nullptr);

    void scrollViewDidScroll(ScrollView* scrollView) override;
    void btnProssed();

    [[nodiscard]] PageControl* pageControl() const { return m_pageControl; }
    [[nodiscard]] ScrollView* scrollView() const { return m_scrollView; }

private:
    QPointer<PageControl> m_pageControl;
    QPointer<ScrollView> m_scrollView;
};
