// A scope in which one object's signals reach no receiver.
#pragma once

#include <QObject>
#include <QPointer>

// Blocks `obj`'s signals from construction to destruction and then gives the object back the
// blocking it had before, however the scope is left (exceptions included), so guards nest. An
// object destroyed inside the scope is left alone. Signals emitted meanwhile are dropped for good.
//
//     {
//         signals_blocked guard(label);
//         label->clearFocus(); // reports nothing
//     }
class signals_blocked {
public:
    [[nodiscard]] explicit signals_blocked(QObject* obj);
    ~signals_blocked();

    signals_blocked(const signals_blocked&) = delete;
    signals_blocked& operator=(const signals_blocked&) = delete;

private:
    QPointer<QObject> obj_;
    bool previous_ = false;
};
