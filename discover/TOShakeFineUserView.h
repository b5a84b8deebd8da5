#pragma once

#include "platform/ui/kernel/View.h"

#include <QPointer>

#include <functional>
#include <memory>

#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

class NavigationController;
class TOContactsModel;

// The shake result card: avatar, nickname, sex icon and the distance ("999.99m" below
// 1000 metres, "1.00km" from 1000 metres on).
class TOShakeFineUserView final : public View {
    Q_OBJECT
public:
    explicit TOShakeFineUserView(const std::shared_ptr<TOContactsModel>& model, QWidget* parent = nullptr);
    [[nodiscard]] static TOShakeFineUserView* initWithModel(const std::shared_ptr<TOContactsModel>& model);
    // The card of model shown on screenView in frame; the card in shown before it is hidden and
    // goes, shown holds the new one. A finished tap on the card runs tapped while owner lives.
    static TOShakeFineUserView* replaceIn(QPointer<TOShakeFineUserView>* shown, const std::shared_ptr<TOContactsModel>& model,
                                          QWidget* screenView, const QRectF& frame, QObject* owner,
                                          std::function<void()> tapped);
    // Pushes the person page of model (its id and record) on navigation; nothing without either.
    static void openPersonPage(NavigationController* navigation, const std::shared_ptr<TOContactsModel>& model);

    [[nodiscard]] std::shared_ptr<TOContactsModel> contactModel() const { return m_contactModel; }
    [[nodiscard]] ImageView* headImageView() const { return m_headImageView; }
    [[nodiscard]] Label* nickName() const { return m_nickName; }
    [[nodiscard]] ImageView* sexImageView() const { return m_sexImageView; }
    [[nodiscard]] Label* distanceLabel() const { return m_distanceLabel; }
    // The sex icon's name for a sex text.
    [[nodiscard]] static QString sexImageName(const QString& sex);
    [[nodiscard]] static QString distanceText(const QString& distance);

    void layoutSubviews() override;

private:
    std::shared_ptr<TOContactsModel> m_contactModel;
    QPointer<ImageView> m_headImageView;
    QPointer<Label> m_nickName;
    QPointer<ImageView> m_sexImageView;
    QPointer<Label> m_distanceLabel;
};
