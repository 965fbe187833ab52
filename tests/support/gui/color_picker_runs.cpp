/*
 * Turns colour tuples into comparable text and lets a test act inside a colour picker's modal
 * loop: when_modal polls from the event loop until a visible ColorPicker is the active modal
 * widget, then hands it to the test's callback, which usually ends with accept_picker's Ok click.
 */
#include "support/gui/color_picker_runs.h"
#include "support/core/time_limits.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

namespace test_support {

QString tuple_text(const colorpicker_dialog::ColorTuple& tuple) {
    QStringList parts;
    for (const Number& component : tuple) {
        parts << number_text(component);
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void when_modal(std::function<void(colorpicker_dialog::ColorPicker&)> act) {
    auto* poll = new QTimer();
    poll->setInterval(5);
    const QDeadlineTimer deadline(time_limit_ms(20000));
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, act = std::move(act)] {
        auto* picker =
            qobject_cast<colorpicker_dialog::ColorPicker*>(QApplication::activeModalWidget());
        if (picker && picker->isVisible()) {
            // The timer is stopped and deleted later before act runs, so act is called once even
            // if it spins the event loop; once the deadline passes the timer goes away and act
            // never runs.
            poll->stop();
            poll->deleteLater();
            act(*picker);
        } else if (deadline.hasExpired()) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
}

void accept_picker(colorpicker_dialog::ColorPicker& picker) {
    picker.ui->buttonBox->button(QDialogButtonBox::Ok)->click();
}

} // namespace test_support
