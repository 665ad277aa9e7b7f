#include "app/splash_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "data/twips_widget.h"

namespace quarn {

namespace {

constexpr int kWidth = 7380;
constexpr int kHeight = 4230;

QLabel* TitleLabel(const char* name, const QString& text, double point_size, bool bold, bool italic,
                   QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(point_size);
  font.setBold(bold);
  font.setItalic(italic);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, palette.color(QPalette::Highlight));
  label->setPalette(palette);
  return label;
}

}  // namespace

SplashWindow::SplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), frame_(new QFrame(this)) {
  setObjectName(QStringLiteral("frmSplash"));
  // Closing the splash must not end the program before the main window shows.
  setAttribute(Qt::WA_QuitOnClose, false);
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(TwipsToPixels(kWidth, this), TwipsToPixels(kHeight, this));

  frame_->setObjectName(QStringLiteral("Frame1"));
  frame_->setFrameStyle(QFrame::Box | QFrame::Raised);
  frame_->setGeometry(rect());
  frame_->installEventFilter(this);
  QLabel* product = TitleLabel("lblProductName", QStringLiteral("QUARN 5.0"), 48.0, true, false, frame_);
  product->setGeometry(TwipsRect(240, 960, kWidth - 480, 1440, this));
  QLabel* title = TitleLabel("lblVersion", QStringLiteral("Quarnalyzer"), 11.25, false, true, frame_);
  title->setGeometry(TwipsRect(240, 2520, kWidth - 480, 480, this));

  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  move(screen.center() - rect().center());
}

void SplashWindow::keyPressEvent(QKeyEvent*) { close(); }

bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == frame_ && event->type() == QEvent::MouseButtonRelease) {
    close();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace quarn
