#include "platform/ui/kernel/Motion.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QList>
#include <QObject>

namespace {

struct MotionEntry {
    MotionResponder* responder = nullptr;
    QPointer<QObject> owner;
};

QList<MotionEntry> g_motionResponders;
int g_motionShakes = 0;

// Ctrl+Shift+K anywhere in the app raises a shake.
class MotionShortcutFilter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_K && (key->modifiers() & Qt::ControlModifier)
                && (key->modifiers() & Qt::ShiftModifier) && !key->isAutoRepeat()) {
                Motion::shake();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

void motionInstallShortcut()
{
    static MotionShortcutFilter* filter = nullptr;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new MotionShortcutFilter;
    filter->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

void motionPrune()
{
    g_motionResponders.removeIf([](const MotionEntry& e) { return e.owner.isNull(); });
}

}  // namespace

void Motion::becomeFirstResponder(MotionResponder* responder, QObject* owner)
{
    if (!responder || !owner)
        return;
    motionInstallShortcut();
    resignFirstResponder(responder);
    g_motionResponders.append({responder, owner});
}

void Motion::resignFirstResponder(MotionResponder* responder)
{
    g_motionResponders.removeIf([responder](const MotionEntry& e) { return e.responder == responder; });
}

MotionResponder* Motion::firstResponder()
{
    motionPrune();
    return g_motionResponders.isEmpty() ? nullptr : g_motionResponders.last().responder;
}

bool Motion::shake()
{
    ++g_motionShakes;
    MotionResponder* responder = firstResponder();
    if (!responder)
        return false;
    QPointer<QObject> owner = g_motionResponders.last().owner;
    responder->motionBegan(MotionResponder::Subtype::Shake);
    if (owner && firstResponder() == responder)
        responder->motionEnded(MotionResponder::Subtype::Shake);
    return true;
}

int Motion::shakeCount()
{
    return g_motionShakes;
}
