#pragma once

#include "app/BaseViewController.h"

#include <QPointer>

#include <functional>

#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

// Shows a group announcement ("群公告") that the opener gives in pass; the bar's edit button opens
// the edit screen. Leaving through popViewController (this screen's back button does) first hands
// the text shown at that moment to groupAnnoucementBlock. Nothing is fetched, sent or stored.
class TOGroupAnnouncementViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TOGroupAnnouncementViewController(QObject* parent = nullptr);

    void creatUI() override;
    void viewWillAppear(bool animated) override;
    void popViewController() override;

    qint64 groupId = 0;
    QString pass;
    std::function<void(const QString&)> groupAnnoucementBlock;

    [[nodiscard]] Label* contentLabel() const { return m_contentLabel; }
    [[nodiscard]] double contentLabelHeight() const { return m_contentLabelHeight; }
    [[nodiscard]] Label* timeLabel() const { return m_timeLabel; }
    [[nodiscard]] QWidget* lineView() const { return m_lineView; }

    // The height of text in the system font 16 at the screen's width less 20.
    [[nodiscard]] static double returnHeightWithContent(const QString& text);
    void editButtonOnClick();
    // Puts text into the content label and resizes it.
    void setContentText(const QString& text);

private:
    QPointer<QWidget> m_bgView;
    QPointer<ImageView> m_iconImageView;
    QPointer<Label> m_nameLabel;
    QPointer<Label> m_timeLabel;
    QPointer<QWidget> m_lineView;
    QPointer<Label> m_contentLabel;
    double m_contentLabelHeight = 0;
};
