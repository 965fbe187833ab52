// An X client and nothing more, for the virtual display's test: connects to the display that
// DISPLAY names, with the cookie from XAUTHORITY's file, as every Qt program of the project does
// (Qt's xcb platform), and ends at once. It exits with 0 once connected; where it cannot connect,
// Qt says "could not connect to display" and aborts it.
#include <QGuiApplication>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    return QGuiApplication::platformName() == QLatin1String("xcb") ? 0 : 1;
}
