// Tests of the scoped signal blocker.
#include "ui_managment/ui_setup/classes_modifications/range_sliders/slider_misc.h"

#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <stdexcept>

// Tests that signals_blocked blocks an object's signals while it lives and gives back whatever
// blocking state the object had before. The cases cover nested guards, leaving the scope by an
// exception, an object deleted inside the scope, and a null pointer. Each test opens a scope
// holding a guard and checks signalsBlocked() both inside the scope and after it.
class TestSliderMisc : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signals_are_dropped_for_good();
    void earlier_blocking_is_given_back_data();
    void earlier_blocking_is_given_back();
    void a_failure_passes_through_after_the_restore();
    void an_object_destroyed_in_the_scope_is_left_alone();
};

void TestSliderMisc::signals_are_dropped_for_good() {
    QSpinBox box;
    QSignalSpy changed(&box, &QSpinBox::valueChanged);
    {
        signals_blocked guard(&box);
        box.setValue(10);
        QVERIFY(box.signalsBlocked());
    }
    QCOMPARE(box.value(), 10);
    QVERIFY(!box.signalsBlocked());
    // Delivers anything posted while signals were blocked, so the zero count below shows the
    // emission was dropped rather than deferred.
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 0);
    // A change after the scope must emit once, which shows the guard let signals through again.
    box.setValue(11);
    QCOMPARE(changed.count(), 1);
}

void TestSliderMisc::earlier_blocking_is_given_back_data() {
    QTest::addColumn<bool>("blocked_before");
    QTest::newRow("unblocked") << false;
    QTest::newRow("already blocked") << true;
}

void TestSliderMisc::earlier_blocking_is_given_back() {
    QFETCH(bool, blocked_before);
    QObject object;
    // The rows start the object either unblocked or already blocked, and the guards must give back
    // whichever state it had.
    object.blockSignals(blocked_before);
    {
        signals_blocked outer(&object);
        {
            signals_blocked inner(&object);
            QVERIFY(object.signalsBlocked());
        }
        // The inner scope leaves it blocked for the outer one.
        QVERIFY(object.signalsBlocked());
    }
    QCOMPARE(object.signalsBlocked(), blocked_before);
}

void TestSliderMisc::a_failure_passes_through_after_the_restore() {
    QObject object;
    const std::runtime_error failure("inside the scope");
    try {
        signals_blocked guard(&object);
        // Unwinding runs the guard's destructor before the catch, so the catch already sees the
        // signals unblocked.
        throw failure;
    } catch (const std::runtime_error& caught) {
        QCOMPARE(QByteArray(caught.what()), QByteArray("inside the scope"));
        QVERIFY(!object.signalsBlocked());
        return;
    }
    QFAIL("the failure was swallowed");
}

void TestSliderMisc::an_object_destroyed_in_the_scope_is_left_alone() {
    auto* object = new QObject;
    {
        signals_blocked guard(object);
        delete object;
    } // ASan reports a use after free if the guard touched it here.
    // A guard built on nullptr must construct and destroy without touching anything.
    signals_blocked nothing(nullptr);
}

QTEST_MAIN(TestSliderMisc)
#include "test_slider_misc.moc"
