#pragma once

#include "app/BaseViewController.h"
#include "app/VersionCheck.h"
#include "login/RCAnimatedImagesView.h"
#include "login/RCUnderlineTextField.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/TextField.h"

#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class Window;

// The sign-in screen: user name (in practice the phone number) and password, links to
// registration and password recovery, the server chooser in the navigation bar and the
// update check when the screen is built. A successful login stores the login fields,
// connects the realtime socket, binds the push alias and opens the main interface.
class RCDLoginViewController : public BaseViewController,
                              public TextFieldDelegate,
                              public RCAnimatedImagesViewDelegate {
    Q_OBJECT
public:
    static constexpr int kUserNameTag = 1000;
    static constexpr int kPasswordTag = 1001;
    static constexpr int kLaterButtonTag = VersionCheck::kLaterButtonTag;
    static constexpr int kUpdateButtonTag = VersionCheck::kUpdateButtonTag;

    explicit RCDLoginViewController(QObject* parent = nullptr);
    ~RCDLoginViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Actions.
    void actionLogin();
    void login(const QString& userName, const QString& password);
    [[nodiscard]] bool validateUserName(const QString& userName, const QString& password);
    void loginSuccess(const QVariant& data);
    void saveUserDefault();
    [[nodiscard]] QString getDefaultUserName() const;
    void goToBindingCellPhoneNumber();
    void registerEvent();
    void forgetPswEvent();
    void textfieldDidChanges();
    void keyboardWillShow();
    void keyboardWillHide();

    // TextFieldDelegate
    bool textFieldShouldReturn(TextField& field) override;
    bool textFieldShouldClear(TextField& field) override;

    // RCAnimatedImagesViewDelegate
    quint64 animatedImagesNumberOfImages(RCAnimatedImagesView& view) override;
    QImage animatedImagesView(RCAnimatedImagesView& view, quint64 index) override;

    // Server chooser and update check.
    struct ServerEntry {
        QString title;
        QString requestUrl;  // "requrtUrl"
        QString host;        // "UrlIP"
        QString toast;
    };
    // The seven entries of the chooser, from the settings "serverChooser/…".
    [[nodiscard]] static QList<ServerEntry> serverEntries();
    void onSelectServer();
    void chooseServer(int entryIndex);
    void checkVersion();
    void showVersionView();
    // The update prompt over the key window; its buttons reach owner while it is there.
    static QWidget* presentVersionView(RCDLoginViewController* owner, const QVariantMap& result);
    void updateClick(Button* sender);

    [[nodiscard]] RCUnderlineTextField* userNameTextField() const { return m_userNameTextField; }
    [[nodiscard]] RCUnderlineTextField* passwordTextField() const { return m_passwordTextField; }
    [[nodiscard]] Button* loginButton() const { return m_loginButton; }
    [[nodiscard]] ImageView* logoView() const { return m_logo; }
    [[nodiscard]] RCAnimatedImagesView* animatedImagesView() const;
    void setAnimatedImagesView(RCAnimatedImagesView* view);
    [[nodiscard]] QWidget* versionView() const { return m_versionView; }
    [[nodiscard]] QVariantMap resultObject() const { return m_resultObject; }

    // How the app ends (a forced update refused) and opens the download address; tests
    // replace them. Null restores the default.
    static void setTerminateHandler(std::function<void(int status)> handler);
    static void setUrlOpener(std::function<bool(const QUrl&)> opener);

    // The login button's colours.
    [[nodiscard]] static QColor idleButtonColor();
    [[nodiscard]] static QColor readyButtonColor();

private:
    void buildView();
    [[nodiscard]] QString fieldText(int tag) const;
    void setFieldText(int tag, const QString& text);
    void dismissHud();

    // What the two fields held when the login was sent.
    struct EnteredLogin {
        QString userName;
        QString password;
    };
    static void saveLoginFields(const EnteredLogin& entered);
    // Connects the socket and stores the signed-in user ("myInfo", alias, account row); gives
    // the user's mobile.
    static QString storeSignedInUser(const QVariant& data);
    static void openMainInterface(Window* window, const QPointer<QWidget>& hud);
    static void finishLoginWithoutScreen(const EnteredLogin& entered, const QPointer<QWidget>& hud,
                                         const QVariant& data);
    static void hideHud(const QPointer<QWidget>& hud);

    QPointer<RCUnderlineTextField> m_userNameTextField;
    QPointer<RCUnderlineTextField> m_passwordTextField;
    QPointer<Button> m_loginButton;
    QPointer<ImageView> m_logo;
    QPointer<QWidget> m_animatedImagesView;
    QPointer<QWidget> m_versionView;
    QPointer<QWidget> m_hud;
    QVariantMap m_resultObject;
};
