/*
 * Builds a three-row form under a navigation bar and checks two password entries when the bar's
 * save button is tapped. Loading sets up the bar, then creates the labels, fields and separators,
 * measures the caption width and finally places the rows, since the placing needs both the widgets
 * and the widths. Saving reads both fields, passes them to a static rule check and shows the text
 * of the first broken rule. The keyboard closes on a valid save, on a touch on the view or on the
 * return key.
 */
#include "login/TOSetNewPasswordViewController.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowMessage.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Responder.h"

namespace {

constexpr double kRowTop = 15;
constexpr double kRowHeight = 50;
constexpr double kSideInset = 15;
constexpr double kCaptionGap = 10;
constexpr int kMinimumPasswordLength = 6;
const QColor kLineColour(204, 204, 204);

// Measures on one line: the limit of 1e6 is far wider than a caption, so the text does not wrap.
// The font must match the one makeLabel sets, or the captions could be cut off or leave uneven
// gaps.
double captionWidth(const QString& text)
{
    return Fonts::boundingSize(text, Fonts::systemFont(16), 1e6).width();
}

}  // namespace

TOSetNewPasswordViewController::TOSetNewPasswordViewController(QObject* parent) : BaseViewController(parent) {}

void TOSetNewPasswordViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    customNavigationBar();
    setSubViewsInSelfView();
}

void TOSetNewPasswordViewController::customNavigationBar()
{
    setTitle(AppLocalizedString(QStringLiteral("设置新密码")));
    auto* save = new BarButtonItem(AppLocalizedString(QStringLiteral("保存")), BarButtonItem::Style::Plain,
                                   [this](BarButtonItem&) { saveButtonOnClick(); }, this);
    save->setTintColor(QColor(64, 194, 46));
    save->setFont(Fonts::systemFont(16));
    navigationItem()->setRightBarButtonItem(save);
}

void TOSetNewPasswordViewController::setSubViewsInSelfView()
{
    Geometry::setBackgroundColor(view(), QColor(235, 235, 235));
    const QColor caption(0, 0, 0, 153);
    const auto makeLabel = [&](const QString& name, const QString& text) {
        auto* label = new Label(text, view());
        label->setObjectName(name);
        label->setFont(Fonts::systemFont(16));
        return label;
    };
    const auto makeLine = [&](const QString& name) {
        auto* line = new QWidget(view());
        line->setObjectName(name);
        Geometry::setBackgroundColor(line, kLineColour);
        return line;
    };
    // Both password fields come from here, so they share masked entry and this controller as
    // delegate, which is what brings the return key to textFieldShouldReturn.
    const auto makeField = [&](const QString& name, const QString& placeholder) {
        auto* field = new TextField(view());
        field->setObjectName(name);
        field->setDelegate(this);
        field->setPlaceholder(placeholder);
        field->setClearButtonMode(TextField::ViewMode::WhileEditing);
        field->setFont(Fonts::systemFont(16));
        field->setSecureTextEntry(true);
        return field;
    };

    m_accountLabel = makeLabel(QStringLiteral("accountLabel"), AppLocalizedString(QStringLiteral("账号")));
    m_accountLabel->setTextColor(caption);
    // The name is read once, at this point: setName has to come before viewDidLoad, as a later
    // call changes m_name but not this label.
    m_accountValueLabel = makeLabel(QStringLiteral("accountValueLabel"), m_name);
    m_accountValueLabel->setTextColor(caption);
    m_accountLineView = makeLine(QStringLiteral("accountLineView"));

    m_passwordLable = makeLabel(QStringLiteral("passwordLable"), AppLocalizedString(QStringLiteral("密码")));
    m_passwordTextField = makeField(QStringLiteral("passwordTextField"), AppLocalizedString(QStringLiteral("请输入新密码")));
    m_passwordLineView = makeLine(QStringLiteral("passwordLineView"));

    m_againLable = makeLabel(QStringLiteral("againLable"), AppLocalizedString(QStringLiteral("确认密码")));
    m_surePasswordTextField =
        makeField(QStringLiteral("surePasswordTextField"), AppLocalizedString(QStringLiteral("请再次输入密码")));

    // All three captions take the width of the localised "确认密码", so the fields line up.
    m_accountLayout = captionWidth(AppLocalizedString(QStringLiteral("确认密码")));
    m_passwordLayout = m_accountLayout;
    // Measured from the label itself, which holds the same localised text as the width above, so
    // the third row lines up with the other two. Changing that caption means changing the measured
    // text too.
    m_againPasswordLayout = captionWidth(m_againLable->text());
    layoutRows();
}

// Needs the widgets and the three widths in place. Each call makes another white panel, so it is
// meant to run once per view. The width is read here and the frames do not follow a later resize
// by themselves.
void TOSetNewPasswordViewController::layoutRows()
{
    const double width = Geometry::bounds(view()).width();
    auto* panel = new QWidget(view());
    panel->setObjectName(QStringLiteral("rowsPanel"));
    Geometry::setBackgroundColor(panel, Qt::white);
    Geometry::setFrame(panel, QRectF(0, kRowTop, width, 3 * kRowHeight));
    // The panel is created after the labels and fields and would be stacked over them; lowering it
    // puts it behind its siblings.
    panel->lower();

    // Rows count from 0, with tops at 15, 65 and 115. With a view 375 wide and a caption 64 wide,
    // the value starts at 15 + 64 + 10 = 89 and is 375 - 89 - 15 = 271 wide. The separator takes
    // the last half unit of the row and runs to the right edge; the last row passes null and has
    // none.
    const auto placeRow = [&](int row, QWidget* caption, double captionWidth, QWidget* value, QWidget* line) {
        const double top = kRowTop + row * kRowHeight;
        Geometry::setFrame(caption, QRectF(kSideInset, top, captionWidth, kRowHeight));
        const double valueLeft = kSideInset + captionWidth + kCaptionGap;
        Geometry::setFrame(value, QRectF(valueLeft, top, width - valueLeft - kSideInset, kRowHeight));
        if (line)
            Geometry::setFrame(line, QRectF(kSideInset, top + kRowHeight - 0.5, width - kSideInset, 0.5));
    };
    placeRow(0, m_accountLabel, m_accountLayout, m_accountValueLabel, m_accountLineView);
    placeRow(1, m_passwordLable, m_passwordLayout, m_passwordTextField, m_passwordLineView);
    placeRow(2, m_againLable, m_againPasswordLayout, m_surePasswordTextField, nullptr);
}

// The order decides which message appears: "abc" with an empty second entry reports the length,
// not the missing repeat. Six characters are enough, counted as QString counts them, in UTF-16
// units. The result is the untranslated key, so the caller has to localise it before showing it.
QString TOSetNewPasswordViewController::firstFailingRule(const QString& password, const QString& again)
{
    if (password.isEmpty())
        return QStringLiteral("请输入新密码");
    if (password.size() < kMinimumPasswordLength)
        return QStringLiteral("请输入6位以上密码");
    if (again.isEmpty())
        return QStringLiteral("请再次输入密码");
    if (again != password)
        return QStringLiteral("两次输入的密碼不一致");
    return {};
}

void TOSetNewPasswordViewController::saveButtonOnClick()
{
    const QString password = m_passwordTextField->text();
    const QString failed = firstFailingRule(password, m_surePasswordTextField->text());
    // A failed check leaves the entries and the keyboard as they are, so the user can correct the
    // text at once.
    if (!failed.isEmpty()) {
        TOShowMessage::showOnKeyWindowWithMessage(AppLocalizedString(failed), kNoticeSeconds);
        return;
    }
    // Every rule passed: the keyboard goes down, nothing else.
    Responder::endEditing(view(), true);
}

void TOSetNewPasswordViewController::touchesEnded(const QList<Touch>& touches)
{
    BaseViewController::touchesEnded(touches);
    Responder::endEditing(view(), true);
}

// Return only closes the keyboard; it does not move to the next field or start the save check.
bool TOSetNewPasswordViewController::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}
