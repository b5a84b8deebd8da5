#pragma once

class QObject;
class QWidget;

// The current first responder and the one after it in the responder chain.
namespace ResponderFirstResponder {

// Null when nothing is first responder.
[[nodiscard]] QWidget* currentFirstResponder();
// The first responder's next responder: its superview, or the controller whose root view
// it is.
[[nodiscard]] QObject* currentSecondResponder();

}  // namespace ResponderFirstResponder
