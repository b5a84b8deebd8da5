#include "app/ResponderFirstResponder.h"

#include "platform/ui/kernel/Responder.h"
#include "platform/ui/controllers/ViewController.h"

#include <QPointer>
#include <QWidget>

namespace ResponderFirstResponder {

namespace {

QPointer<QWidget> firstResponder;
QPointer<QObject> secondResponder;

void search()
{
    firstResponder.clear();
    secondResponder.clear();
    firstResponder = Responder::current();
    if (!firstResponder)
        return;
    if (ViewController* controller = ViewController::forView(firstResponder))
        secondResponder = controller;
    else
        secondResponder = firstResponder->parentWidget();
}

}  // namespace

QWidget* currentFirstResponder()
{
    search();
    return firstResponder;
}

QObject* currentSecondResponder()
{
    search();
    return secondResponder;
}

}  // namespace ResponderFirstResponder
