#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QTimer;

// A progress HUD: a dark rounded box in the middle of the view it is added to, with a
// spinner and a label (Indeterminate), the label alone (Text), a check mark, a cross or an
// "i" in a ring (Success, Error, Info), a custom view, or a progress ring (Determinate). The HUD covers its
// view: with the default mask it takes every touch while shown (Mask::None lets them
// through; Mask::Black also dims the view, Mask::Gradient darkens it towards its edges).
// setDefaultMask changes the mask of every HUD made afterwards. It starts hidden; show() and hide() fade it.
// A hidden HUD stays a subview of its view unless removeFromSuperviewOnHide is set.
class ProgressHUD : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Indeterminate, Text, Success, Error, Info, CustomView, Determinate };
    enum class Mask { None, Clear, Black, Gradient };

    explicit ProgressHUD(QWidget* view);
    ~ProgressHUD() override;

    // A new HUD added to view and shown.
    static ProgressHUD* showAddedTo(QWidget* view, bool animated);
    // Hides the front-most HUD of view; false when it has none.
    static bool hideFor(QWidget* view, bool animated);
    static int hideAllFor(QWidget* view, bool animated);
    // The HUDs that are direct subviews of view, back to front.
    [[nodiscard]] static QList<ProgressHUD*> allIn(const QWidget* view);

    [[nodiscard]] Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    [[nodiscard]] QString labelText() const { return m_label; }
    void setLabelText(const QString& text);
    [[nodiscard]] QString detailsText() const { return m_details; }
    void setDetailsText(const QString& text);
    void setCustomView(QWidget* view);
    [[nodiscard]] double progress() const { return m_progress; }
    void setProgress(double progress);
    [[nodiscard]] Mask mask() const { return m_mask; }
    void setMask(Mask mask);
    [[nodiscard]] static Mask defaultMask();
    static void setDefaultMask(Mask mask);
    void setRemoveFromSuperviewOnHide(bool remove) { m_removeOnHide = remove; }
    // Moves the box from the middle of the view.
    void setOffset(const QPointF& offset);
    void setCompletion(std::function<void()> completion) { m_completion = std::move(completion); }

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, int afterDelayMs);
    [[nodiscard]] bool isShown() const { return m_shown; }
    // The box's frame in the HUD's coordinates.
    [[nodiscard]] QRectF boxFrame() const;

Q_SIGNALS:
    void hidden();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void relayout();
    void updateSpinner();
    void finishHide();

    Mode m_mode = Mode::Indeterminate;
    QString m_label;
    QString m_details;
    QPointer<QWidget> m_customView;
    double m_progress = 0;
    Mask m_mask = Mask::Clear;
    QPointF m_offset;
    bool m_removeOnHide = false;
    bool m_shown = false;
    std::function<void()> m_completion;
    QTimer* m_spinTimer = nullptr;
    QTimer* m_hideTimer = nullptr;
    int m_spinStep = 0;
    QRectF m_box;
};
