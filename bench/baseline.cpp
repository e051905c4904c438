// The yardstick for start-up and memory: the least a Qt 6 Widgets program
// does to show an empty window of the main window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(316, 217);
    window.show();
    return app.exec();
}
