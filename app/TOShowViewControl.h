#pragma once

class QWidget;

// Shows any view centred over a dark layer in the key window and takes it away again. The
// two views are found again by their tags: the layer 100000, the shown view 100001.
class TOShowViewControl final {
public:
    static constexpr int kLayerTag = 100000;
    static constexpr int kViewTag = 100001;
    static constexpr int kFadeMs = 500;

    // Removes an earlier layer and view, then shows the view over a black layer at 0.6
    // (a tap on the layer removes both) with the pop-in.
    static void showWithView(QWidget* view);
    static void onTap();
    // The view argument is not used: whatever is shown goes.
    static void dismissWithView(QWidget* view);
    // Fades both tagged views out over 0.5 s, then removes them.
    static void remove();
    // The same fade, leaving both views in the window.
    static void hiddenWithView(QWidget* view);
};
