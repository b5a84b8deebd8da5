#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/ScrollViewDelegate.h"

#include <QPointer>
#include <QWidget>

class ViewController;

// Six image pages of operating guidance; a tap moves to the next page, and the last page
// is covered by a start button whose action the host sets.
class GuideVC : public QWidget, public ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPages = 6;
    static constexpr const char* kEverLaunched = "GuideVC_EVER_LAUNCHED";

    explicit GuideVC(QWidget* parent = nullptr);

    [[nodiscard]] static bool everLaunched();
    // Over the app window; remembers that the guide was shown.
    void showGuideView();
    void showGuideViewWith(ViewController* controller);
    void dismissGuideView();

    void scrollViewDidScroll(ScrollView* scrollView) override;
    void SingleTap();

    [[nodiscard]] ScrollView* pageScroll() const { return m_pageScroll; }
    [[nodiscard]] PageControl* pageControl() const { return m_pageControl; }
    [[nodiscard]] Button* startBtn() const { return m_startBtn; }

private:
    [[nodiscard]] int nearestPage() const;

    QPointer<ScrollView> m_pageScroll;
    QPointer<PageControl> m_pageControl;
    QPointer<Button> m_startBtn;
};
