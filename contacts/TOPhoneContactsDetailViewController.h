/*
 * Declares a page that is filled once from a shared contact and acts as the delegate of the
 * message composer its invite button leads to. Set the person first, then show the page.
 */
#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include "app/BaseViewController.h"
#include "platform/sdk/MessageComposeViewController.h"

#include <QPointer>

#include <memory>

class Button;
class ImageView;
class Label;
// The header only holds a shared pointer to the model, so the full type is needed just where its
// fields are read.
class TOContactsModel;

// The page "邀请" of one address-book person: picture, name, number, whether the number is
// registered ("已开通" / "还未开通") and, for an unregistered one, "发送邀请".
class TOPhoneContactsDetailViewController : public BaseViewController, public MessageComposeViewControllerDelegate {
    Q_OBJECT
public:
    explicit TOPhoneContactsDetailViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    [[nodiscard]] std::shared_ptr<TOContactsModel> preaContactModel() const { return m_preaContactModel; }
    // Only stores the pointer. After the view has loaded, the labels and picture keep showing the
    // earlier person, while the invite button already uses the new one.
    void setPreaContactModel(const std::shared_ptr<TOContactsModel>& person) { m_preaContactModel = person; }

    void tapInviteButton();

    // This and the other view getters return null until viewDidLoad has built the views.
    [[nodiscard]] ImageView* headImgView() const { return m_headImgView; }
    [[nodiscard]] Label* nickNameLabel() const { return m_nickNameLabel; }
    [[nodiscard]] Label* phoneLabel() const { return m_phoneLabel; }
    [[nodiscard]] Label* showInfoLabel() const { return m_showInfoLabel; }
    [[nodiscard]] QWidget* infoView() const { return m_infoView; }
    [[nodiscard]] Button* sendInviteBtn() const { return m_sendInviteBtn; }

    void messageComposeViewControllerDidFinishWithResult(MessageComposeViewController* controller,
                                                         MessageComposeResult result) override;

private:
    // Meant to run once, from viewDidLoad; a second call would stack a new set of widgets over the
    // first.
    void buildViews();

    std::shared_ptr<TOContactsModel> m_preaContactModel;
    // The widgets belong to their parent widgets; these pointers turn null by themselves when the
    // views are destroyed.
    QPointer<ImageView> m_headImgView;
    QPointer<Label> m_nickNameLabel;
    QPointer<Label> m_phoneLabel;
    QPointer<Label> m_showInfoLabel;
    QPointer<QWidget> m_infoView;
    QPointer<Button> m_sendInviteBtn;
};
