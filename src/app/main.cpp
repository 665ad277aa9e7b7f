#include <QApplication>
#include <chrono>

#include "app/main_window.h"
#include "app/message_box_dialog.h"

namespace {
// The font every control of the program is laid out for.
constexpr double kControlPointSize = 8.25;
constexpr std::chrono::seconds kSplashWait{2};
}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QFont font = QApplication::font();
  font.setPointSizeF(kControlPointSize);
  QApplication::setFont(font);

  quarn::MessageBoxDialog messages;
  quarn::MainWindow window(messages);
  window.Start(kSplashWait);
  return QApplication::exec();
}
