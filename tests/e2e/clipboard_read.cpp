// Prints the text on the desktop's clipboard (the CLIPBOARD selection) and ends. Used by the
// real-window tests to read what a tool copied.
#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  // Let the clipboard owner answer before reading.
  QTimer::singleShot(0, [&] {
    const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fputc('\n', stdout);
    app.quit();
  });
  return app.exec();
}
