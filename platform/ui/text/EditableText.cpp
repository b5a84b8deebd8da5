/*
 * Turns editing keys, cut and input-method commits into range replacements on a text input. Each
 * operation reads the current selection from the input and hands back a UTF-16 range, so nothing
 * about the text is stored here. The input carries out the change and may refuse it.
 */
#include "platform/ui/text/EditableText.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/text/Keyboard.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

namespace {

bool isTypedText(const QKeyEvent* event)
{
    // Shift is allowed through, since it only changes which character is typed.
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
        return false;
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

}  // namespace

void EditableText::deleteBackwardFromCaret()
{
    const auto [location, length] = editableSelection();
    if (length > 0) {
        replaceEditableRange(location, length, QString());
        return;
    }
    // A surrogate pair before a caret at 5 gives 2, so the range replaced is (3, 2) and the pair
    // is not split.
    const int before = characterLengthBefore(location);
    if (before == 0) {
        offerChange(0, 0, QString());
        return;
    }
    replaceEditableRange(location - before, before, QString());
}

void EditableText::deleteForwardFromCaret()
{
    const auto [location, length] = editableSelection();
    if (length > 0)
        replaceEditableRange(location, length, QString());
    else if (location < editableLength())
        replaceEditableRange(location, characterLengthAfter(location), QString());
}

bool EditableText::handleEditingKey(QKeyEvent* event)
{
    // Handled before typed text, because these keys carry control characters that isTypedText()
    // rejects.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        returnPressed();
        event->accept();
        return true;
    case Qt::Key_Backspace:
        deleteBackwardFromCaret();
        event->accept();
        return true;
    case Qt::Key_Delete:
        deleteForwardFromCaret();
        event->accept();
        return true;
    default:
        break;
    }
    if (event->matches(QKeySequence::Cut)) {
        const auto [location, length] = editableSelection();
        // The copy comes first, so a refused copy leaves the text as it was. The shortcut is
        // consumed either way.
        if (length > 0 && copySelectionForCut())
            replaceEditableRange(location, length, QString());
        event->accept();
        return true;
    }
    if (isTypedText(event)) {
        typeText(event->text());
        event->accept();
        return true;
    }
    return false;
}

bool EditableText::handleCommit(QInputMethodEvent* event)
{
    if (event->commitString().isEmpty() || !event->preeditString().isEmpty())
        return false;
    typeText(event->commitString());
    event->accept();
    return true;
}

void EditableText::post(QObject* input, const char* name)
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(name), QVariant::fromValue<QObject*>(input));
}

void EditableText::releaseInputView(const QPointer<QWidget>& view)
{
    // A view with any other parent belongs to that parent and is left alone.
    if (view && (!view->parentWidget() || dynamic_cast<Keyboard*>(view->parentWidget())))
        delete view.data();
}
