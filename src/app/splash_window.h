#pragma once

#include <QFrame>
#include <QWidget>

namespace quarn {

// frmSplash: the product name and title, shown at start-up. A key press or a
// click on its frame closes it.
class SplashWindow : public QWidget {
public:
  SplashWindow();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QFrame* frame_;
};

}  // namespace quarn
