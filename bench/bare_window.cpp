// The yardstick for Pelm's start-up and memory: a bare Qt program that opens one window with a
// line of text, draws it into a PNG file as `pelm --snapshot` does, and ends.
//   bare_window OUT.png
#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QLabel window(QStringLiteral("A quotation every few minutes, from your own quote file."));
    window.resize(400, 150);
    window.show();
    int status = 0;
    QTimer::singleShot(0, &window, [&] {
        status = window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
        app.quit();
    });
    app.exec();
    return status;
}
