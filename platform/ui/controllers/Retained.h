#pragma once

#include "platform/ui/controllers/ViewController.h"

#include <memory>
#include <type_traits>

// A strong reference to a screen, as a completion holds the screen that started the work:
// while a copy lives, a container that lets the controller go (a pop, a dismissal, a replaced
// root, a container that is itself deleted) leaves it alive, out of every window, so that
// the reply's work (stores, notifications, messages, toasts) runs on it whenever the reply
// comes; drawing on it then shows nowhere. The last copy to go deletes a controller that
// was let go. Null only when something deleted the controller outright. Main thread.
template <class T>
class Retained final {
    static_assert(std::is_base_of_v<ViewController, T>);

public:
    Retained() = default;
    explicit Retained(T* controller)
        : m_retain(controller ? std::make_shared<ViewController::Retain>(controller) : nullptr)
    {
    }

    [[nodiscard]] T* get() const { return m_retain ? static_cast<T*>(m_retain->controller()) : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::shared_ptr<const ViewController::Retain> m_retain;
};
