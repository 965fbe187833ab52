// A scope in which one object's signals reach no receiver.
#include "ui_managment/ui_setup/classes_modifications/range_sliders/slider_misc.h"

signals_blocked::signals_blocked(QObject* obj) : obj_(obj) {
    if (obj_)
        previous_ = obj_->blockSignals(true);
}

signals_blocked::~signals_blocked() {
    if (obj_)
        obj_->blockSignals(previous_);
}
