// The yardstick of the start-up measurement: a bare Qt main window, started and quit the
// same way as the console under --quit-after-show.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1100, 760);
    window.show();
    QTimer::singleShot(0, &window, &QWidget::close);
    return app.exec();
}
