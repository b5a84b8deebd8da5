#pragma once

#include <QString>

class QWidget;

// The app's loading indicator and toasts, drawn in the key window above the screens.
class TOShowLoding final {
public:
    static TOShowLoding& sharedInstance();

    // The loading indicator with "加载中..." localised; stays until hiddenLoading.
    QWidget* showLoading();
    QWidget* showLoadingWithTitle(const QString& title);
    // Removes every indicator and text toast still in the key window, at once.
    void hiddenLoading();
    // What a finished request takes down: the indicators and the toasts that have gone; a text
    // toast still up keeps its 1.5 seconds, so a reply that ends just after it cannot wipe it
    // before it is read.
    void hideLoadingIndicators();
    // A 1.5-second text toast; may be called from any thread.
    void showText(const QString& text);
    // The bottom toast, fading out over 3 seconds.
    void showMessage(const QString& text);

    // Indicator and text-toast views currently in the key window (shown or hidden).
    [[nodiscard]] static QList<QWidget*> hudViews();
    // Whether view is one of those views in text-only mode.
    [[nodiscard]] static bool isTextHud(const QWidget* view);

    static constexpr int kTextToastMs = 1500;
    static constexpr int kBottomToastMs = 3000;

private:
    TOShowLoding() = default;
};
