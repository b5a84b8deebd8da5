/*
 * Lets the user edit a friend's remark name and save it. viewDidLoad builds the save button and
 * the field; saving checks the length, sends the text to the server and, after success, stores it
 * locally and leaves the screen. The remark has to be set before the view loads, because it is
 * copied into the field once, and the friend's id before saving.
 */
#include "contacts/TOUpdateRemarkViewController.h"

#include "app/AppLocalizedString.h"
#include "contacts/SavedRemark.h"
#include "contacts/TOContactsManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Responder.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

namespace {
// Both bounds are allowed: lengths 2 and 10 pass, 1 and 11 are refused.
constexpr int kMinLength = 2;
constexpr int kMaxLength = 10;
constexpr int kReturnDelayMs = 250;
}  // namespace

TOUpdateRemarkViewController::TOUpdateRemarkViewController(QObject* parent) : BaseViewController(parent) {}

void TOUpdateRemarkViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    customNavigationBar();
    setSubViewsInSelfView();
}

void TOUpdateRemarkViewController::customNavigationBar()
{
    setTitle(AppLocalizedString(QStringLiteral("设置备注名")));
    auto* save = new Button;
    save->setObjectName(QStringLiteral("remarkSave"));
    save->setTitle(AppLocalizedString(QStringLiteral("确定")));
    save->setTitleColor(Qt::black);
    save->titleLabel()->setFont(Fonts::systemFont(16));
    Geometry::setFrame(save, QRectF(0, 0, 50, 30));
    save->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { saveButtonOnClick(); }, this);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(save));
}

void TOUpdateRemarkViewController::setSubViewsInSelfView()
{
    Geometry::setBackgroundColor(view(), Color::rgb(235, 235, 235));
    auto* field = new TextField(QRectF(0, 20, Geometry::bounds(view()).width(), 44), view());
    field->setObjectName(QStringLiteral("remarkField"));
    Geometry::setBackgroundColor(field, Qt::white);
    field->setDelegate(this);
    field->setText(m_remark);
    field->setPlaceholder(AppLocalizedString(QStringLiteral("请输入内容")));
    field->setClearButtonMode(TextField::ViewMode::WhileEditing);
    // An empty view, 20 wide, keeps the text off the screen's left edge. The mode Always holds it
    // there when the field is not being edited.
    auto* inset = new QWidget;
    Geometry::setFrame(inset, QRectF(0, 0, 20, 44));
    field->setLeftView(inset);
    field->setLeftViewMode(TextField::ViewMode::Always);
    field->show();
    m_textField = field;
}

void TOUpdateRemarkViewController::touchesEnded(const QList<Touch>& touches)
{
    BaseViewController::touchesEnded(touches);
    // A touch on the page outside the field closes the keyboard.
    Responder::endEditing(view());
}

bool TOUpdateRemarkViewController::textFieldShouldReturn(TextField& field)
{
    // The return key closes the keyboard and does not save; that takes the button.
    Responder::resign(&field);
    return true;
}

void TOUpdateRemarkViewController::saveButtonOnClick()
{
    Responder::endEditing(view());
    // The field is null before viewDidLoad has run or after its view is destroyed.
    if (!m_textField)
        return;
    // Text units as the platform counts them: a character outside the basic plane counts twice.
    const QString text = m_textField->text();
    // Six emoji outside the basic plane count as 12 and are refused, while a single one counts as
    // 2 and passes.
    if (text.size() < kMinLength || text.size() > kMaxLength) {
        showText(QStringLiteral("备注应该小于十大于二个字符"));
        return;
    }
    // Copied so that the reply handler stores exactly the id and text that were sent, even if the
    // page is changed or gone by then.
    const QString destId = m_destId;
    Retained self(this);
    TOContactsManager::updateRemarkWithDestId(destId, text, [self, destId, text](int result, const QVariant&) {
        // A failed change ends here: nothing is stored and the screen stays open for another try.
        if (!showChangeResult(self.get(), result, true))
            return;
        // The text that was sent, whatever the field holds now.
        SavedRemark::store(destId, text);
        // Checked after storing, so the local remark follows the server even when the screen has
        // been closed.
        if (!self)
            return;
        // After two saves the later one finds the screen popped already.
        Dispatch::after(kReturnDelayMs, [self] {
            // Checked again, because the screen can disappear during the delay.
            if (self)
                self->popViewController();
        }, self.get());
    });
}
