#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <utility>

class QInputMethodEvent;
class QKeyEvent;
class QWidget;

// A text input's delegate, held weakly when it is a QObject (a deleted screen is not called).
template <class Delegate>
class WeakDelegate final {
public:
    void set(Delegate* delegate)
    {
        m_delegate = delegate;
        auto* object = dynamic_cast<QObject*>(delegate);
        m_guard = object;
        m_isObject = object != nullptr;
    }
    [[nodiscard]] Delegate* get() const { return m_isObject && !m_guard ? nullptr : m_delegate; }

private:
    Delegate* m_delegate = nullptr;
    QPointer<QObject> m_guard;
    bool m_isObject = false;
};

// The editing core of the text inputs (TextField, TextView): keys, the keyboard's delete
// and input-method commits become replacements of UTF-16 ranges, each of which the input
// checks with its delegate before it changes the text. An input gives the primitives;
// the core gives the editing on top of them.
class EditableText {
public:
    virtual ~EditableText() = default;

protected:
    [[nodiscard]] virtual int editableLength() const = 0;
    // (location, length) of the selection; length 0 is the caret.
    [[nodiscard]] virtual std::pair<int, int> editableSelection() const = 0;
    // UTF-16 units of the character before / after position (a surrogate pair or an
    // attachment counts as one character).
    [[nodiscard]] virtual int characterLengthBefore(int position) const = 0;
    [[nodiscard]] virtual int characterLengthAfter(int position) const = 0;
    // Replaces the range as typing would (the delegate asked); false when refused.
    virtual bool replaceEditableRange(int location, int length, const QString& text) = 0;
    // Asks the delegate only.
    virtual void offerChange(int location, int length, const QString& text) = 0;
    virtual void returnPressed() = 0;
    // Typed or committed text, as the keyboard types it.
    virtual void typeText(const QString& text) = 0;
    // Puts the selection on the clipboard; false when it may not leave (secure text).
    virtual bool copySelectionForCut() = 0;

    // The keyboard's delete key: the selection, else the character before the caret; at
    // the start the delegate still hears of it (it may refuse it).
    void deleteBackwardFromCaret();
    void deleteForwardFromCaret();
    // Return, backspace, delete, cut and typed text; false for any other key.
    bool handleEditingKey(QKeyEvent* event);
    // A committed input-method string becomes typed text; false while composing.
    bool handleCommit(QInputMethodEvent* event);

    // Posts a text notification with the input as its object.
    static void post(QObject* input, const char* name);
    // Deletes an input view the input owns (no parent, or parked in the keyboard).
    static void releaseInputView(const QPointer<QWidget>& view);
};
